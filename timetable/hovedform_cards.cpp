// The main window's address cards (teacher, school, classmates), the subject's links and
// the class name.
#include "timetable/hovedform.h"

#include "timetable/elev.h"
#include "timetable/klasse.h"
#include "timetable/laere.h"
#include "timetable/linkform.h"
#include "timetable/model/cards.h"
#include "timetable/nytskema.h"

#include "platform/core/filesys.h"
#include "platform/widgets/msgbox.h"

namespace plandor {

namespace {

// The selected cell names a lesson slot of the grid.
bool ValidCell(const TSelectedCell& cell)
{
    return cell.Col >= 1 && cell.Col <= document::DayCount && cell.Row >= 0
        && cell.Row < document::SlotCount;
}

// The side file itself is there: the directory search of FilePresent would take "*" and
// "?" of a subject as a pattern and find another subject's file. A file that is there but
// cannot be looked at stops the step (it throws) before the dialog can write over it.
bool SideFilePresent(TForm1* form, const QString& path)
{
    return document::FileIsPresent(path) && form->FilePresent(path);
}

// A subject's side file needs a name the file system can hold: a subject from a damaged
// file may carry a NUL, which would cut the name short. Such a subject is refused with
// the message for a bad name instead of writing another file.
bool SubjectFileUsable(const QString& fileName)
{
    if (IsPlainFileName(fileName))
        return true;
    MessageDlg(IllegalCharacterText() + QStringLiteral("#0"), mtInformation, TMsgDlgButtons{mbOK}, 0);
    return false;
}

}  // namespace

// Fills the card dialog from the card file at path, or with empty fields when there is none.
static void LoadCard(TForm1* form, const QString& path)
{
    QStringList fields;
    if (SideFilePresent(form, path)) {
        form->Memo2.LoadFromFile(path);
        fields = cards::CardFields(form->Memo2);
    } else {
        TStringList none;
        fields = cards::CardFields(none);
    }
    for (int i = 0; i < cards::CardLineCount; ++i)
        Form7->Field(i)->SetText(fields[i]);
}

// Shows the card dialog; OK writes its seven fields to path.
static void StoreCard(TForm1* form, const QString& path)
{
    form->Memo2.Clear();
    if (Form7->ShowModal() != mrYes)
        return;
    QStringList fields;
    for (int i = 0; i < cards::CardLineCount; ++i)
        fields << Form7->Field(i)->Text();
    cards::AppendCard(fields, form->Memo2);
    form->Memo2.SaveToFile(path);
}

void TForm1::TeacherClick(TObject* Sender)
{
    if (SaveAsWhenUntitled(Sender))
        return;
    if (!ValidCell(SelectedCell))
        return;
    const document::skemadag& day = DayRecords[SelectedCell.Col - 1];
    const QString subject = day.subject[SelectedCell.Row];
    const QString teacher = day.teacher[SelectedCell.Row];
    if (!SubjectFileUsable(cards::TeacherCardFileName(subject)))
        return;
    const QString path = UserFolder + cards::TeacherCardFileName(subject);
    LoadCard(this, path);
    Form7->SetCaption(QStringLiteral(" Teacher - ") + cards::TitleStem(Caption()) + subject
                      + QStringLiteral(" - ") + teacher);
    StoreCard(this, path);
}

void TForm1::Skole1Click(TObject* Sender)
{
    if (SaveAsWhenUntitled(Sender))
        return;
    const QString path = UserFolder + cards::SchoolCardFileName();
    LoadCard(this, path);
    Form7->SetCaption(QStringLiteral(" ") + InformationSchoolText);
    StoreCard(this, path);
}

void TForm1::StudentsClick(TObject* Sender)
{
    if (SaveAsWhenUntitled(Sender))
        return;
    const QString path = UserFolder + cards::ClassmatesFileName(Caption());
    Form8->ListBox1->Clear();
    if (SideFilePresent(this, path)) {
        Memo2.LoadFromFile(path);
        for (const QString& name : cards::ClassmateNames(Memo2))
            Form8->ListBox1->Items().Add(name);
    } else {
        Memo2.Clear();
    }
    const QString stem = cards::TitleStem(Caption());
    Form8->SetCaption(QStringLiteral(" Students - ") + stem);
    Form7->SetCaption(QStringLiteral(" ") + StudentsButton->Caption() + QStringLiteral(" - ") + stem);
    if (Form8->ShowModal() == mrYes)
        Memo2.SaveToFile(path);
}

void TForm1::LinksClick(TObject* Sender)
{
    if (SaveAsWhenUntitled(Sender))
        return;
    if (!ValidCell(SelectedCell))
        return;
    const QString subject = DayRecords[SelectedCell.Col - 1].subject[SelectedCell.Row];
    if (!SubjectFileUsable(cards::LinkFileName(subject)))
        return;
    const QString path = UserFolder + cards::LinkFileName(subject);
    TStrings& links = Form6->ListBox1->Items();
    if (SideFilePresent(this, path))
        links.LoadFromFile(path);
    Form6->SetCaption(QStringLiteral(" Links - ") + cards::TitleStem(Caption()) + subject);
    // The list is emptied after every showing, also when writing fails.
    struct EmptyList {
        TStrings& links;
        ~EmptyList() { links.Clear(); }
    } emptyAfter{links};
    if (Form6->ShowModal() != mrYes)
        return;
    if (links.Count() == 0) {
        if (SideFilePresent(this, path))
            EraseFile(path);
    } else {
        links.SaveToFile(path);
    }
}

void TForm1::klasse1Click(TObject*)
{
    Form12->Edit1->SetText(SchoolClassName);
    if (Form12->ShowModal() != mrYes)
        return;
    SchoolClassName = Form12->Edit1->Text();
    Panel1->SetCaption(SchoolClassName);
    TimetableModified = true;
    Save1Click(nullptr);
}

void TForm1::Panel1Click(TObject*)
{
    if (TimetableOpen)
        klasse1Click(nullptr);
}

}  // namespace plandor
