#pragma once
// Edits: one line, masked, and the memo.
#include "platform/core/classes.h"
#include "platform/widgets/component.h"
#include "platform/widgets/types.h"
#include "platform/widgets/wincontrol.h"

#include <QChar>
#include <QLatin1Char>
#include <QString>
#include <memory>

class QLineEdit;
class QPlainTextEdit;

enum TScrollStyle {
    ssNone,
    ssHorizontal,
    ssVertical,
    ssBoth
};

class TEdit : public TWinControl {
public:
    explicit TEdit(TComponent* owner);

    QString Text() const override;
    void SetText(const QString& text) override;
    // 0: no limit.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int length);
    // Not 0: every character shows as this one.
    QChar PasswordChar() const { return passwordChar_; }
    void SetPasswordChar(QChar c);
    bool ReadOnly() const;
    void SetReadOnly(bool on);
    int SelStart() const;
    void SetSelStart(int start);
    int SelLength() const;
    void SetSelLength(int length);
    QString SelText() const;
    void SelectAll();
    void Clear() { SetText(QString()); }

    // After every change of the text, typed or set.
    TNotifyEvent OnChange;

protected:
    TEdit(TComponent* owner, QLineEdit* edit);
    QLineEdit* edit() const;

private:
    void init();
    int maxLength_ = 0;
    QChar passwordChar_;
};

// An edit with an input mask "mask;save literals;blank": 0 a digit, 9 a digit or blank,
// L/l a letter, A/a a letter or digit, C/c any character (capitals required), # a digit or
// sign, \ the next character as it stands, > < upper/lower case, ! leading blanks; every
// other character is a literal. Text gives the literals with the blank character standing
// for unfilled places ("!00:00;1; " shows "  :  " when empty).
class TMaskEdit : public TEdit {
public:
    explicit TMaskEdit(TComponent* owner);

    QString EditMask() const { return editMask_; }
    void SetEditMask(const QString& mask);
    QString Text() const override;
    void SetText(const QString& text) override;
    // The text without literals and blanks.
    QString EditText() const;

private:
    QString editMask_;
    bool saveLiterals_ = true;
    QChar blank_ = QLatin1Char('_');
};

class TMemo : public TWinControl {
public:
    explicit TMemo(TComponent* owner);
    ~TMemo() override;

    // The lines of the text, one entry a line; changing them changes the text (and fires
    // OnChange as typing does).
    TStrings& Lines() { return *lines_; }
    const TStrings& Lines() const { return *lines_; }
    // The whole text, lines separated by CR LF.
    QString Text() const override;
    void SetText(const QString& text) override;
    bool ReadOnly() const;
    void SetReadOnly(bool on);
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle style);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool on);
    bool WantReturns() const { return wantReturns_; }
    void SetWantReturns(bool on) { wantReturns_ = on; }
    bool WantTabs() const { return wantTabs_; }
    void SetWantTabs(bool on);
    int SelStart() const;
    void SetSelStart(int start);
    int SelLength() const;
    void SetSelLength(int length);
    void SelectAll();
    void Clear() { SetText(QString()); }

    TNotifyEvent OnChange;

protected:
    bool TakesReturn() const override { return wantReturns_; }

private:
    QPlainTextEdit* edit() const;
    void applyWrapAndBars();
    std::unique_ptr<TStrings> lines_;
    TScrollStyle scrollBars_ = ssNone;
    bool wordWrap_ = true;
    bool wantReturns_ = true;
    bool wantTabs_ = false;
};
