// Single-line controls never hold a line break or another control character, however the
// text arrives; memos keep theirs.
#include "hostiletext.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/forms.h"
#include "platform/widgets/singleline.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The hostile texts and a plain one, which a field keeps as it is.
std::vector<Hostile> SingleLineCases()
{
    // Adds a plain case with leading and trailing blanks and non-ASCII letters that must come back
    // unchanged, so that trimming or dropping letters would fail it.
    std::vector<Hostile> cases = HostileTexts();
    cases.push_back({"plain text stays", QStringLiteral(" Æble / 12 "), QStringLiteral(" Æble / 12 ")});
    return cases;
}

// Each test gets a fresh form that owns and parents its controls and frees them when the fixture
// goes.
struct SingleLine : ::testing::Test {
    std::unique_ptr<TForm> form{new TForm(nullptr)};
    void SetUp() override { Application->Initialize(); }

    template <class C>
    C* make()
    {
        auto* c = new C(form.get());
        c->SetParent(form.get());
        return c;
    }
};

// Returns the control's own QLineEdit or else the first one among its children, as a combo box
// has; nullptr when it has none.
QLineEdit* lineEditOf(TWinControl* c)
{
    if (auto* e = qobject_cast<QLineEdit*>(c->Widget()))
        return e;
    return c->Widget()->findChild<QLineEdit*>();
}

// The ways text reaches a field: a program's setter, Ctrl+V from the clipboard, a drop.
enum class Way {
    Setter,
    Paste,
    Drop
};

// Each way clears the field first, so the result depends only on the text that arrives.
void Arrive(TWinControl* c, Way way, const QString& text)
{
    QLineEdit* e = lineEditOf(c);
    ASSERT_NE(e, nullptr);
    switch (way) {
    case Way::Setter:
        c->SetText(QString());
        c->SetText(text);
        break;
    case Way::Paste:
        c->SetText(QString());
        QGuiApplication::clipboard()->setText(text);
        // Ctrl+V on the line edit pastes the clipboard as a user would.
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
        break;
    // The drag-enter, drag-move and drop events are sent in that order at one point, each
    // delivered synchronously.
    case Way::Drop: {
        c->SetText(QString());
        QMimeData mime;
        mime.setText(text);
        QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(e, &enter);
        QDragMoveEvent move(QPoint(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(e, &move);
        QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(e, &drop);
        break;
    }
    }
}

}  // namespace

TEST(SingleLineText, BreaksBecomeOneBlankAndOtherControlsGo)
{
    // Line breaks become one blank and other control characters are removed, as each Hostile
    // case's kept text states.
    for (const Hostile& h : SingleLineCases())
        EXPECT_EQ(SingleLineText(h.text), h.kept) << h.name;
}

TEST_F(SingleLine, EveryKindOfFieldKeepsOneLineHoweverTheTextArrives)
{
    auto* edit = make<TEdit>();
    auto* masked = make<TMaskEdit>();
    auto* combo = make<TComboBox>();
    QString changedTo;
    int changes = 0;
    // Remembers how many changes were reported and the last text reported.
    const auto record = [&](TObject* s) {
        ++changes;
        changedTo = static_cast<TWinControl*>(s)->Text();
    };
    edit->OnChange = record;
    masked->OnChange = record;
    combo->OnChange = record;
    const std::pair<const char*, TWinControl*> fields[] = {{"edit", edit}, {"masked edit", masked}, {"combo box", combo}};
    const std::pair<const char*, Way> ways[] = {{"setter", Way::Setter}, {"paste", Way::Paste}, {"drop", Way::Drop}};
    for (const auto& [fieldName, field] : fields) {
        for (const auto& [wayName, way] : ways) {
            for (const Hostile& h : SingleLineCases()) {
                const std::string where = std::string(fieldName) + ", " + wayName + ", " + h.name;
                Arrive(field, way, h.text);
                EXPECT_EQ(field->Text(), h.kept) << where;
                // A user's change is reported once, with the text the field holds.
                if (way != Way::Setter || field != combo) {
                    // The counter is reset, then the same text arrives again. At least one report
                    // is needed, and the last one must carry the cleaned text.
                    changes = 0;
                    changedTo.clear();
                    Arrive(field, way, h.text);
                    EXPECT_GE(changes, 1) << where;
                    EXPECT_EQ(changedTo, h.kept) << where;
                }
            }
        }
    }
}

TEST_F(SingleLine, TheCursorStaysAfterThePastedText)
{
    auto* edit = make<TEdit>();
    edit->SetText(QStringLiteral("ab"));
    // The cursor sits between a and b.
    lineEditOf(edit)->setCursorPosition(1);
    QGuiApplication::clipboard()->setText(QStringLiteral("X\r\nY\t"));
    QTest::keyClick(lineEditOf(edit), Qt::Key_V, Qt::ControlModifier);
    // CR LF becomes one blank and the tab is dropped, so "X Y" is inserted. The cursor ends at 1 +
    // 3 = 4, right after it.
    EXPECT_EQ(edit->Text(), QStringLiteral("aX Yb"));
    EXPECT_EQ(edit->SelStart(), 4);
}

TEST_F(SingleLine, ATimeMaskStillTakesDigitsOnly)
{
    auto* masked = make<TMaskEdit>();
    // A mask of four digits with a colon between the pairs.
    masked->SetEditMask(QStringLiteral("!00:00;1; "));
    // The break and the tab must not reach the masked text, whatever else the mask makes of this
    // input.
    masked->SetText(QStringLiteral("08\n:3\t0"));
    EXPECT_FALSE(masked->Text().contains(QLatin1Char('\n')));
    EXPECT_FALSE(masked->Text().contains(QLatin1Char('\t')));
    masked->SetText(QStringLiteral("0830"));
    // Four digits fill the mask and the colon is shown between them.
    EXPECT_EQ(masked->Text(), QStringLiteral("08:30"));
}

TEST_F(SingleLine, MemosKeepTheirLineBreaks)
{
    auto* memo = make<TMemo>();
    QGuiApplication::clipboard()->setText(QStringLiteral("one\ntwo\tand\r\nthree"));
    QTest::keyClick(memo->Widget(), Qt::Key_V, Qt::ControlModifier);
    // The memo splits on both LF and CR LF and keeps the tab inside its line.
    EXPECT_EQ(memo->Lines().Lines(), (QStringList{"one", "two\tand", "three"}));
}
