#include "platform/widgets/singleline.h"

#include <QLineEdit>
#include <QValidator>

namespace {

bool isLineBreak(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// The line edit hands every new text to its validator, which may rewrite it before
// the edit takes it; the cursor keeps its place among the characters that stay.
class SingleLineValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override
    {
        const QString before = input.left(pos);
        const QString clean = SingleLineText(input);
        if (clean != input) {
            pos = int(SingleLineText(before).size());
            input = clean;
        }
        return Acceptable;
    }
};

}  // namespace

QString SingleLineText(const QString& text)
{
    bool plain = true;
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control || isLineBreak(c.unicode())) {
            plain = false;
            break;
        }
    if (plain)
        return text;
    QString out;
    out.reserve(text.size());
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (isLineBreak(c)) {
            out += QLatin1Char(' ');
            if (c == u'\r' && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
        } else if (text[i].category() != QChar::Other_Control) {
            out += text[i];
        }
    }
    return out;
}

void KeepSingleLine(QLineEdit* edit)
{
    if (edit && !edit->validator())
        edit->setValidator(new SingleLineValidator(edit));
}
