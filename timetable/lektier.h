#pragma once
// The homework dialog of a lesson: its homework text and its file shortcuts.
#include "platform/widgets/controls.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/forms.h"

#include <QString>

namespace plandor {

class TForm5 : public TForm {
public:
    explicit TForm5(TComponent* Owner);

    TPanel* Panel1;  // "Homework description"
    TPanel* Panel2;
    TMemo* Memo1;    // the homework text
    TPanel* Panel3;  // "Shortcut to files"
    TPanel* Panel4;
    TListBox* ListBox1;  // the file shortcuts, full paths
    TButton* Button1;    // Add Shortcut
    TButton* Button4;    // Create file
    TButton* Button2;    // Delete
    TButton* Button3;    // OK
    TMemo* Memo2;        // the content of a new file: nothing
    TOpenDialog* OpenDialog1;
    TSaveDialog* SaveDialog1;

    // Set by the main window's interface texts.
    QString CloseQuestionText;  // "Save changes?"
    QString MissingExtTitle;    // "Filetype missing! ie. wordfile.doc instead of just wordfile"
    QString NewFileTitle;       // "Write filename for the new file"
    QString FileExistsText;     // "File exist! Use Add shortcut instead."

    // True at creation and at every show, false after any change of text or shortcuts.
    bool Unchanged = true;

    void FormShow(TObject* Sender);
    void Memo1Change(TObject* Sender);
    void Button1Click(TObject* Sender);
    void Button2Click(TObject* Sender);
    void ListBox1Click(TObject* Sender);
    void Button4Click(TObject* Sender);
    void ListBox1DblClick(TObject* Sender);
    void Button3Click(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    bool FilePresent(const QString& path);

private:
    // Opens a document with its associated program, the way a double click does.
    void OpenShortcut(const QString& path);
};

extern TForm5* Form5;

}  // namespace plandor
