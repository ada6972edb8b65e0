// The links dialog of a subject: its file, its buttons and how a link is opened.
#include "cards_fixture.h"

#include "timetable/model/cards.h"

using namespace plandor;

TEST(LinkFiles, OnlyWebAddressesGoToTheDesktopAsAddresses)
{
    // Scheme prefixes are matched without regard to case: http, https and mailto count, and a
    // misspelt scheme does not.
    EXPECT_TRUE(cards::IsWebAddress(QStringLiteral("http://school.dk")));
    EXPECT_TRUE(cards::IsWebAddress(QStringLiteral("HTTPS://school.dk")));
    EXPECT_TRUE(cards::IsWebAddress(QStringLiteral("mailto:ann@school.dk")));
    EXPECT_FALSE(cards::IsWebAddress(QStringLiteral("htp://school.dk")));
    EXPECT_TRUE(cards::IsWebAddress(QStringLiteral("www.school.dk")));
    EXPECT_TRUE(cards::IsWebAddress(QStringLiteral("WWW.school.dk")));
    EXPECT_FALSE(cards::IsWebAddress(QStringLiteral("www.")));
    EXPECT_FALSE(cards::IsWebAddress(QStringLiteral("wwwschool.dk")));
    EXPECT_FALSE(cards::IsWebAddress(QStringLiteral("file:///tmp/a.pdf")));
    // A file URL becomes a local path with its percent escapes decoded, so %20 gives a space; a
    // bare name comes back unchanged.
    EXPECT_EQ(cards::LinkDocument(QStringLiteral("file:///tmp/a%20b.pdf")), QStringLiteral("/tmp/a b.pdf"));
    EXPECT_EQ(cards::LinkDocument(QStringLiteral("notes.txt")), QStringLiteral("notes.txt"));
}

TEST_F(CardsWindowTest, LinksAreAddedAsTypedWrittenOnOkAndTheFileGoesWithTheLastLink)
{
    OpenAnna();
    Select(1, 0);  // Art/Craft
    // The subject Art/Craft gives the file name Art-Craft.lin, while the caption keeps the "/".
    const QString file = userFolder + QStringLiteral("Art-Craft.lin");
    const QString longLink = QStringLiteral("http://school.dk/") + QString(3000, QLatin1Char('x'));
    QString caption;
    OnModal([&](TForm* f) {
        caption = f->Caption();
        const struct {
            const char* text;
            bool enabled;
        } entries[] = {{"http://", false}, {"", false}, {"htp://school.dk", true}, {"school.dk", true}};
        for (const auto& e : entries) {
            Form6->Edit1->SetText(QString::fromUtf8(e.text));
            EXPECT_EQ(Form6->Button1->Enabled(), e.enabled) << e.text;
        }
        Form6->Button1->Click();
        EXPECT_EQ(Form6->Edit1->Text(), QStringLiteral("http://"));
        EXPECT_FALSE(Form6->Button1->Enabled());
        // A link of over 3000 characters is written whole as the file's second line.
        Form6->Edit1->SetText(longLink);
        Form6->Button1->Click();
        return mrYes;
    });
    Run([&] { form->LinksClick(form->LinksButton); });
    EXPECT_EQ(caption, QStringLiteral(" Links - Anna-Art/Craft"));
    EXPECT_EQ(Lines(file), QStringList({"school.dk", longLink}));
    EXPECT_EQ(Form6->ListBox1->Count(), 0);

    // The close box writes nothing, whatever was deleted.
    auto deleteAll = [&](int result) {
        OnModal([&, result](TForm*) {
            EXPECT_EQ(Form6->ListBox1->Items().Lines(), QStringList({"school.dk", longLink}));
            while (Form6->ListBox1->Count() > 0) {
                Form6->ListBox1->SetItemIndex(0);
                // The list is clicked after each selection so that Delete (Button2) acts on it;
                // Delete is disabled again once the entry is gone.
                Form6->ListBox1->Click();
                Form6->Button2->Click();
                EXPECT_FALSE(Form6->Button2->Enabled());
            }
            return result;
        });
        Run([&] { form->LinksClick(form->LinksButton); });
    };
    deleteAll(mrCancel);
    EXPECT_EQ(Lines(file), QStringList({"school.dk", longLink}));
    deleteAll(mrYes);
    // OK on a list emptied by deletes removes the file, while Cancel had left it in place.
    EXPECT_FALSE(QFile::exists(file));

    // OK on an empty list without a file makes none.
    OnModal([](TForm*) { return mrYes; });
    Run([&] { form->LinksClick(form->LinksButton); });
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(form->DayRecords[1].subject[0], QStringLiteral("Art/Craft"));
}

TEST_F(CardsWindowTest, EmptyLineOfALinkFileIsAnEntryOfItsOwn)
{
    OpenAnna();
    Select(0, 0);  // Maths
    const QString file = userFolder + QStringLiteral("Maths.lin");
    WriteLines(file, {"http://a.dk", "", "http://b.dk"});
    QStringList listed;
    OnModal([&](TForm*) {
        listed = Form6->ListBox1->Items().Lines();
        return mrYes;
    });
    Run([&] { form->LinksClick(form->LinksButton); });
    EXPECT_EQ(listed, QStringList({"http://a.dk", "", "http://b.dk"}));
    // The empty middle line is listed as an entry and written back as an empty line.
    EXPECT_EQ(Lines(file), listed);
}

TEST_F(CardsWindowTest, DoubleClickOpensAddressesAndNeverStartsAProgram)
{
    OpenAnna();
    Select(0, 0);
    // A program of the program folder, named as a link would name it.
    const QString program = programFolder + QStringLiteral("tool");
    {
        QFile f(program);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nexit 0\n");
    }
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString document = userFolder + QStringLiteral("plan.txt");
    WriteLines(document, {"x"});
    // Programs at the paths the addresses read as: a folder "https:" holding one, and one
    // named like a web host.
    ASSERT_TRUE(QDir(programFolder).mkpath(QStringLiteral("https:")));
    for (const QString& name : {QStringLiteral("https:/evil.sh"), QStringLiteral("www.evil.sh")}) {
        ASSERT_TRUE(QFile::copy(program, programFolder + name));
        QFile::setPermissions(programFolder + name, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    WriteLines(userFolder + QStringLiteral("Maths.lin"),
               {"https://school.dk/a b", "tool", program, QStringLiteral("file://") + document, "https://evil.sh",
                "www.evil.sh"});
    OnModal([&](TForm*) {
        Form6->ListBox1->SetItemIndex(-1);
        // Nothing is selected, so no call is recorded, which is why six calls remain for six
        // entries.
        Form6->ListBox1->DblClick();  // nothing selected: nothing opens
        for (int i = 0; i < 6; ++i) {
            Form6->ListBox1->SetItemIndex(i);
            Form6->ListBox1->DblClick();
        }
        return mrCancel;
    });
    Run([&] { form->LinksClick(form->LinksButton); });

    ASSERT_EQ(shellCalls.size(), 6u);
    EXPECT_EQ(shellCalls[0].action, ShellAction::Url);
    EXPECT_EQ(shellCalls[0].target, QStringLiteral("https://school.dk/a b"));
    // The address goes out unchanged, space included, with " " as its parameters and the program
    // folder as its directory.
    EXPECT_EQ(shellCalls[0].parameters, QStringLiteral(" "));
    EXPECT_EQ(shellCalls[0].directory, programFolder);
    EXPECT_EQ(shellCalls[0].show, SW_SHOW);
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(shellCalls[i].action, ShellAction::Open) << i;
        // The bare name "tool" and the full path both resolve to the same file in the program
        // folder.
        EXPECT_EQ(shellCalls[i].target, program) << i;
    }
    EXPECT_EQ(shellCalls[3].action, ShellAction::Open);
    EXPECT_EQ(shellCalls[3].target, document);
    EXPECT_EQ(shellCalls[4].action, ShellAction::Url);
    EXPECT_EQ(shellCalls[4].target, QStringLiteral("https://evil.sh"));
    EXPECT_EQ(shellCalls[5].action, ShellAction::Url);
    EXPECT_EQ(shellCalls[5].target, QStringLiteral("http://www.evil.sh"));

    // An address or document the desktop has no program for: the pupil is told.
    EXPECT_TRUE(Messages().empty());
    for (int i : {3, 4}) {
        ASSERT_TRUE(shellCalls[i].failed) << i;
        // Each failure callback, when run, tells the pupil which link, as listed, could not be
        // opened.
        shellCalls[i].failed();
    }
    EXPECT_EQ(Messages(), (std::vector<QString>{"The link file://" + document + " could not be opened.", "The link https://evil.sh could not be opened."}));
}
