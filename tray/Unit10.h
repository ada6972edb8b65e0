#pragma once
// The tray popup: lists the timetables of the program folder with the subjects of
// their reminders, slides up from below the work area, starts the timetable program
// or opens a reminder's document.
#include "platform/widgets/controls.h"
#include "platform/widgets/extctrls.h"
#include "platform/widgets/forms.h"

#include <QString>

namespace notivo {

// The hidden form that opens the popup: the popup hands the watch for its loss of
// activation back to it once it has slid up, ends the program through it, and starts
// programs with it as the owner.
class TPopupHost {
public:
    virtual void PopupSlidUp() = 0;
    virtual void RemoveTrayIconAndQuit() = 0;
    virtual TComponent* ShellOwner() = 0;

protected:
    ~TPopupHost() = default;
};

// Set by the hidden form while it exists.
extern TPopupHost* PopupHost;

class TForm10 : public TForm {
public:
    explicit TForm10(TComponent* Owner);

    // Design components.
    TImage* Image1;
    TImage* Image2;
    TMemo* Memo1;
    // The reminder list last read; the hidden memo is given the last one of a showing.
    TStringList HomeworkLines;
    TTimer* Timer1;

    // Built by the constructor, in this order.
    TPanel* OuterPanel;
    TImage* LogoImage;
    TPanel* InnerPanel;
    TLabel* StartLabel;
    TLabel* CloseLabel;
    TLabel* TimetableLabels[5];
    TLabel* HomeworkLabels[20];
    // The label highlighted last.
    TLabel* HotLabel = nullptr;

    void FormShow(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void Timer1Timer(TObject* Sender);
    void LabelMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void StartLabelClick(TObject* Sender);
    void TimetableLabelClick(TObject* Sender);
    void HomeworkLabelClick(TObject* Sender);
    void CloseLabelClick(TObject* Sender);

    void FindProgramFolder();
    void ListTimetables(const QString& Pattern);
    void LoadHomeworkList(const QString& Path);
    int ContentWidth();
    void CenterLogo();
    bool AnyFileMatches(const QString& Path);
    // Starts a program of the program folder; Parameters is its command line.
    void OpenWithShell(const QString& File, const QString& Folder, const QString& Parameters);
    // Opens a reminder's document with its associated program; never runs it.
    void OpenDocumentWithShell(const QString& File, const QString& Folder);

private:
    TLabel* NewLabel(int Left, int Top, const QString& Caption, bool Visible,
                     void (TForm10::*Click)(TObject*));
};

extern TForm10* Form10;

// The timetable program of the same folder.
extern const char* const PlandorProgram;

// Unit state of the popup.
extern QString ProgramDir;  // with a trailing "/"; set at every opening
extern int MaxTimetables;   // the most timetables listed
extern int TimetableCount;  // listed at the last opening
extern int LayoutTop;       // running Top while the list is laid out
extern int HomeworkCount;   // next free slot of HomeworkLabels
extern int SlideBase;       // bottom of the work area + 20
extern QString TimetableNames[5];
extern QString HomeworkPaths[20];

}  // namespace notivo
