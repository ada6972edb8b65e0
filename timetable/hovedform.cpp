// The main window's construction, its layout on resizing and the freeing of what it built.
#include "timetable/hovedform.h"

#include "platform/core/dateutils.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygon>

namespace plandor {

TForm1* Form1 = nullptr;

namespace {

// Toolbar pictures: small drawings in place of the original bitmaps.
enum class Glyph {
    New,
    Open,
    Save,
    Today,
    Left,
    Right
};

// Draws each glyph on a transparent 16 by 16 pixmap with antialiasing off, so the outlines stay
// one pixel sharp; shapes are filled with the brush and outlined in black unless the pen is
// changed, as it is for the green plus of New.
QIcon MakeGlyph(Glyph kind)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(0, 0, 0));
    switch (kind) {
    case Glyph::New:
        p.setBrush(QColor(255, 255, 255));
        p.drawPolygon(QPolygon({QPoint(3, 1), QPoint(10, 1), QPoint(13, 4), QPoint(13, 14), QPoint(3, 14)}));
        p.setPen(QColor(0, 128, 0));
        p.drawLine(8, 6, 8, 12);
        p.drawLine(5, 9, 11, 9);
        break;
    case Glyph::Open:
        p.setBrush(QColor(255, 255, 0));
        p.drawPolygon(QPolygon({QPoint(1, 4), QPoint(6, 4), QPoint(7, 6), QPoint(14, 6), QPoint(14, 13), QPoint(1, 13)}));
        break;
    case Glyph::Save:
        p.setBrush(QColor(0, 0, 128));
        p.drawRect(2, 2, 11, 11);
        p.setBrush(QColor(255, 255, 255));
        p.drawRect(4, 2, 7, 4);
        p.drawRect(4, 9, 7, 4);
        break;
    case Glyph::Today:
        p.setBrush(QColor(255, 255, 255));
        p.drawRect(2, 3, 11, 10);
        p.setBrush(QColor(255, 0, 0));
        p.drawRect(2, 3, 11, 3);
        p.setBrush(QColor(0, 0, 255));
        p.drawRect(6, 8, 3, 3);
        break;
    case Glyph::Left:
        p.setBrush(QColor(0, 0, 0));
        p.drawPolygon(QPolygon({QPoint(10, 3), QPoint(10, 12), QPoint(5, 7)}));
        break;
    case Glyph::Right:
        p.setBrush(QColor(0, 0, 0));
        p.drawPolygon(QPolygon({QPoint(5, 3), QPoint(5, 12), QPoint(10, 7)}));
        break;
    }
    // The painter is ended before the pixmap is wrapped, so the icon gets the finished drawing.
    p.end();
    return QIcon(pm);
}

// Each button is owned and parented by the form and shows its hint; its bounds are left to the
// caller.
TBitBtn* MakeBitBtn(TForm1* form, const QString& name, Glyph glyph)
{
    auto* b = new TBitBtn(form);
    b->SetName(name);
    b->SetParent(form);
    b->SetGlyph(MakeGlyph(glyph));
    b->SetShowHint(true);
    return b;
}

// The owner frees the item and the parent is the menu it joins; items appear in the order of the
// calls.
TMenuItem* MakeItem(TComponent* owner, TMenuItem* parent, const QString& name, const QString& caption)
{
    auto* item = new TMenuItem(owner);
    item->SetName(name);
    item->SetCaption(caption);
    parent->Add(item);
    return item;
}

// Adds bold to whatever style the font already has; a size of 0 or less keeps the font's size.
void SetBold(TControl* c, int size = 0)
{
    TFontStyles style = c->Font().Style();
    style << fsBold;
    c->Font().SetStyle(style);
    if (size > 0)
        c->Font().SetSize(size);
}

// k is the zero-based index and the caption shows k + 1, padded so the numbers line up: k 0 gives
// "  1 ", k 9 gives " 10 ".
QString WeekLabelCaption(int k)
{
    return (k < 9 ? QStringLiteral("  ") : QStringLiteral(" ")) + QString::number(k + 1) + QLatin1Char(' ');
}

}  // namespace

TForm1::TForm1(TComponent* Owner) : TForm(Owner)
{
    // 1. No relayout while the window is being built.
    ClosingPhase = true;
    // ClosingPhase is set before BuildDesign wires OnResize, so every SetBounds and SetHeight of
    // this constructor reaches FormResize only to return at once; nothing in the constructor
    // clears it again.
    BuildDesign();

    // 2. Program folder and the day and month names.
    Memo1.Clear();
    // ProgramFolder has to be known before FillDayMonthNames looks for "sp06.txt" in it, and the
    // names have to be filled before BuildDayColumns captions the day headers with them.
    InitProgramFolder();
    FillDayMonthNames();

    // 3. Size class of the screen.
    const int screenHeight = Screen->Height();
    // Heights up to 480 give 1, up to 600 give 2, taller screens 3: a screen 768 high gets the 800
    // by 600 window and the larger fonts of layout 3.
    ScreenLayout = screenHeight < 481 ? 1 : (screenHeight < 601 ? 2 : 3);

    // 4. Place and size of the window.
    if (ScreenLayout == 3)
        SetBounds(10, 10, 800, 600);
    else
        SetBounds(10, 10, 610, 450);
    // The sizes are read back from the window rather than taken from the numbers above, and every
    // column, panel and stepper below is placed from these two values.
    const int W = Width();
    int H = Height();

    BuildDayColumns(W, H);  // 5. and 6.
    // The order is needed: the week column's Left places the month panel, both place the steppers,
    // and BuildBottomPanel reads the month panel's height and mdned's Left.
    BuildWeekColumn(W);     // 7.
    BuildMonthPanel(H);     // 8.
    PlaceSteppers();        // 9.

    // 10.
    TimetableModified = false;
    WeekFilesActive = false;
    // Nothing is modified yet, so both save commands and Save As start disabled.
    Save1->SetEnabled(false);
    BitBtn2->SetEnabled(false);
    SaveAs1->SetEnabled(false);

    // The bottom strip takes its top from H as it was before the growth of step 12.
    BuildBottomPanel(H);  // 11.

    // 12. The window grows by 6 pixels; the freeze keeps the layout as it is.
    H += 6;
    SetHeight(H);

    // 13.
    WeekHomework = new homework::HomeworkLists;
    TimetableOpen = false;
    // -1 is the start value; 0 would mean no period start is pending.
    PendingPeriodStart = -1;

    // Called last, when every control it may describe exists.
    DescribeForReaders();
}

// FormClose deletes WeekHomework and nulls it first, so after a close this delete does nothing.
TForm1::~TForm1()
{
    // A window freed without closing (never the case in the program) still frees its lists;
    // the controls go with their owner.
    delete WeekHomework;
    WeekHomework = nullptr;
}

// Sets up the designed controls, the file dialogs, the menus and the handlers; the day columns and
// the other run-time controls come later from the constructor.
void TForm1::BuildDesign()
{
    SetName(QStringLiteral("Form1"));
    SetCaption(QStringLiteral("Form1"));
    SetHelpContext(100);
    SetKeyPreview(true);

    opretskema = MakeBitBtn(this, QStringLiteral("opretskema"), Glyph::New);
    opretskema->SetBounds(0, 0, 33, 20);
    BitBtn1 = MakeBitBtn(this, QStringLiteral("BitBtn1"), Glyph::Open);
    BitBtn1->SetBounds(33, 0, 33, 20);
    BitBtn2 = MakeBitBtn(this, QStringLiteral("BitBtn2"), Glyph::Save);
    BitBtn2->SetBounds(66, 0, 33, 20);
    BitBtn2->SetEnabled(false);
    BitBtn3 = MakeBitBtn(this, QStringLiteral("BitBtn3"), Glyph::Today);
    BitBtn3->SetBounds(99, 0, 33, 20);
    BitBtn3->SetHint(QStringLiteral("Set date today"));

    Panel1 = new TPanel(this);
    Panel1->SetName(QStringLiteral("Panel1"));
    Panel1->SetParent(this);
    // Only the top and the height are fixed here; BuildDayColumns and FormResize lay Panel1 over
    // the middle day's header.
    Panel1->SetBounds(Panel1->Left(), 0, Panel1->Width(), 17);
    Panel1->SetBevelInner(bvLowered);
    Panel1->SetColor(clWhite);
    Panel1->SetCaption(QStringLiteral("Panel1"));
    Panel1->SetShowHint(true);

    ned = MakeBitBtn(this, QStringLiteral("ned"), Glyph::Left);
    // ned and op are 17 square at the top; their Left, and the whole bounds of mdned and mdop, are
    // set by PlaceSteppers.
    ned->SetBounds(0, 0, 17, 17);
    op = MakeBitBtn(this, QStringLiteral("op"), Glyph::Right);
    op->SetBounds(0, 0, 17, 17);
    mdned = MakeBitBtn(this, QStringLiteral("mdned"), Glyph::Left);
    mdop = MakeBitBtn(this, QStringLiteral("mdop"), Glyph::Right);

    // The accelerator buttons; the first day header covers them.
    const struct {
        TButton** button;
        const char* name;
        const char* caption;
    } accelerators[] = {
        {&Button1, "Button1", "&M"},
        {&Button2, "Button2", "&W"},
        {&Button4, "Button4", "&Y"},
        {&Button3, "Button3", "&D"},
        {&Button5, "Button5", "&L"},
    };
    for (const auto& a : accelerators) {
        auto* b = new TButton(this);
        b->SetName(QString::fromLatin1(a.name));
        b->SetParent(this);
        b->SetBounds(24, 32, 9, 25);
        b->SetCaption(QString::fromLatin1(a.caption));
        // Out of sight under the header: their mnemonics stay, the Tab key passes them by.
        b->SetTabStop(false);
        *a.button = b;
    }

    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->SetName(QStringLiteral("SaveDialog1"));
    SaveDialog1->DefaultExt = QStringLiteral("*.dfd");
    // Each filter entry is a shown text and a pattern, separated by '|'.
    SaveDialog1->Filter = QStringLiteral("*.dfd|*.dfd|*.txt|*.txt|*.*|*.*");
    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->SetName(QStringLiteral("OpenDialog1"));
    OpenDialog1->Filter = QStringLiteral("*.dfd|*.dfd");

    BuildMenus();

    // The toolbar's open and save buttons share the handlers of the Open and Save menu items.
    opretskema->OnClick = [this](TObject* s) { opretskemaClick(s); };
    BitBtn1->OnClick = [this](TObject* s) { Open1Click(s); };
    BitBtn2->OnClick = [this](TObject* s) { Save1Click(s); };
    BitBtn3->OnClick = [this](TObject* s) { BitBtn3Click(s); };
    Panel1->OnClick = [this](TObject* s) { Panel1Click(s); };
    ned->OnClick = [this](TObject* s) { nedClick(s); };
    op->OnClick = [this](TObject* s) { opClick(s); };
    mdned->OnClick = [this](TObject* s) { mdnedClick(s); };
    mdop->OnClick = [this](TObject* s) { mdopClick(s); };

    // OnResize is wired here, before any run-time control exists; FormResize returns while
    // WeekColumn is still null.
    OnActivate = [this](TObject* s) { FormActivate(s); };
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
    OnCloseQuery = [this](TObject* s, bool& c) { FormCloseQuery(s, c); };
    OnKeyDown = [this](TObject* s, WORD& k, TShiftState sh) { FormKeyDown(s, k, sh); };
    OnResize = [this](TObject* s) { FormResize(s); };
    OnShow = [this](TObject* s) { FormShow(s); };
}

// Builds the menu bar and the lesson popup in display order; the commands that need an open
// timetable or a selected lesson start disabled, and Save As also starts hidden.
void TForm1::BuildMenus()
{
    MainMenu1 = new TMainMenu(this);
    MainMenu1->SetName(QStringLiteral("MainMenu1"));
    TMenuItem* root = MainMenu1->Items();

    File1 = MakeItem(this, root, QStringLiteral("File1"), QStringLiteral("&File"));
    File1->SetHelpContext(101);
    Nytskema = MakeItem(this, File1, QStringLiteral("Nytskema"), QStringLiteral("&New Time-table"));
    N1 = MakeItem(this, File1, QStringLiteral("N1"), QStringLiteral("-"));
    Open1 = MakeItem(this, File1, QStringLiteral("Open1"), QStringLiteral("&Open"));
    N2 = MakeItem(this, File1, QStringLiteral("N2"), QStringLiteral("-"));
    Save1 = MakeItem(this, File1, QStringLiteral("Save1"), QStringLiteral("Save"));
    Save1->SetEnabled(false);
    SaveAs1 = MakeItem(this, File1, QStringLiteral("SaveAs1"), QStringLiteral("Save As"));
    SaveAs1->SetEnabled(false);
    SaveAs1->SetVisible(false);
    N3 = MakeItem(this, File1, QStringLiteral("N3"), QStringLiteral("-"));
    Convertto = MakeItem(this, File1, QStringLiteral("Convertto"), QStringLiteral("&Convert to HTML"));
    Convertto->SetEnabled(false);
    Timetable = MakeItem(this, Convertto, QStringLiteral("Timetable"), QStringLiteral("&Time-Table"));
    Calendar1 = MakeItem(this, Convertto, QStringLiteral("Calendar1"), QStringLiteral("&Calendar"));

    Edit1 = MakeItem(this, root, QStringLiteral("Edit1"), QStringLiteral("&Edit"));
    Edit1->SetHelpContext(102);
    moedetid1 = MakeItem(this, Edit1, QStringLiteral("moedetid1"), QStringLiteral("&Time - First lesson"));
    Lesson1 = MakeItem(this, Edit1, QStringLiteral("Lesson1"), QStringLiteral("&Lesson"));
    Delete1 = MakeItem(this, Edit1, QStringLiteral("Delete1"), QStringLiteral("&Delete"));
    Add1 = MakeItem(this, Edit1, QStringLiteral("Add1"), QStringLiteral("&Add"));
    Insert1 = MakeItem(this, Edit1, QStringLiteral("Insert1"), QStringLiteral("&Insert"));

    Zived1 = MakeItem(this, root, QStringLiteral("Zived1"), QStringLiteral("&Time-table"));
    Zived1->SetHelpContext(103);
    Dato1 = MakeItem(this, Zived1, QStringLiteral("Dato1"), QStringLiteral("&Holidays"));
    Dato1->SetEnabled(false);
    nyhelligdag = MakeItem(this, Dato1, QStringLiteral("nyhelligdag"), QStringLiteral("New"));
    slethelligdag = MakeItem(this, Dato1, QStringLiteral("slethelligdag"), QStringLiteral("Delete"));
    Skole1 = MakeItem(this, Zived1, QStringLiteral("Skole1"), QStringLiteral("&School"));
    Skole1->SetEnabled(false);
    klasse1 = MakeItem(this, Zived1, QStringLiteral("klasse1"), QStringLiteral("&Class"));
    klasse1->SetEnabled(false);

    Options1 = MakeItem(this, root, QStringLiteral("Options1"), QStringLiteral("&Options"));
    Options1->SetHelpContext(216);
    Mondayfirst1 = MakeItem(this, Options1, QStringLiteral("Mondayfirst1"), QStringLiteral("&Monday first"));
    Systemtray1 = MakeItem(this, Options1, QStringLiteral("Systemtray1"), QStringLiteral("&Start in system tray"));
    Removelesson1 = MakeItem(this, Options1, QStringLiteral("Removelesson1"),
                             QStringLiteral("&Remove lesson from list"));
    Removelesson1->SetEnabled(false);

    Help1 = MakeItem(this, root, QStringLiteral("Help1"), QStringLiteral("&Help"));
    Help1->SetHelpContext(100);
    Help2 = MakeItem(this, Help1, QStringLiteral("Help2"), QStringLiteral("Help"));
    // F1 with no shift key runs Help2Click.
    Help2->SetShortCut(ShortCut(VK_F1, TShiftState()));

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    PopupMenu1->SetHelpContext(102);
    TMenuItem* popupRoot = PopupMenu1->Items();
    moedetid2 = MakeItem(this, popupRoot, QStringLiteral("moedetid2"), QStringLiteral("Time first lesson"));
    Lesson2 = MakeItem(this, popupRoot, QStringLiteral("Lesson2"), QStringLiteral("Change lesson"));
    Delete2 = MakeItem(this, popupRoot, QStringLiteral("Delete2"), QStringLiteral("Delete"));
    Add2 = MakeItem(this, popupRoot, QStringLiteral("Add2"), QStringLiteral("Add"));
    Insert2 = MakeItem(this, popupRoot, QStringLiteral("Insert2"), QStringLiteral("Insert"));
    // The popup repeats the five lesson commands of Edit, and all ten start disabled.
    for (TMenuItem* item : {moedetid1, Lesson1, Delete1, Add1, Insert1, moedetid2, Lesson2, Delete2, Add2, Insert2})
        item->SetEnabled(false);

    Nytskema->OnClick = [this](TObject* s) { NytskemaClick(s); };
    Open1->OnClick = [this](TObject* s) { Open1Click(s); };
    Save1->OnClick = [this](TObject* s) { Save1Click(s); };
    SaveAs1->OnClick = [this](TObject* s) { SaveAs1Click(s); };
    // The Time-Table item under Convert to HTML runs ConverttoClick; Convertto itself gets no
    // handler.
    Timetable->OnClick = [this](TObject* s) { ConverttoClick(s); };
    Calendar1->OnClick = [this](TObject* s) { Calendar1Click(s); };
    moedetid1->OnClick = [this](TObject* s) { moedetid1Click(s); };
    Lesson1->OnClick = [this](TObject* s) { Lesson1Click(s); };
    Delete1->OnClick = [this](TObject* s) { Delete1Click(s); };
    Add1->OnClick = [this](TObject* s) { Add1Click(s); };
    Insert1->OnClick = [this](TObject* s) { Insert1Click(s); };
    nyhelligdag->OnClick = [this](TObject* s) { nyhelligdagClick(s); };
    slethelligdag->OnClick = [this](TObject* s) { slethelligdagClick(s); };
    Skole1->OnClick = [this](TObject* s) { Skole1Click(s); };
    klasse1->OnClick = [this](TObject* s) { klasse1Click(s); };
    Mondayfirst1->OnClick = [this](TObject* s) { Mondayfirst1Click(s); };
    Systemtray1->OnClick = [this](TObject* s) { Systemtray1Click(s); };
    Removelesson1->OnClick = [this](TObject* s) { Removelesson1Click(s); };
    Help2->OnClick = [this](TObject* s) { Help2Click(s); };
    moedetid2->OnClick = [this](TObject* s) { moedetid2Click(s); };
    Lesson2->OnClick = [this](TObject* s) { Lesson2Click(s); };
    Delete2->OnClick = [this](TObject* s) { Delete2Click(s); };
    Add2->OnClick = [this](TObject* s) { Add2Click(s); };
    Insert2->OnClick = [this](TObject* s) { Insert2Click(s); };

    SetMenu(MainMenu1);
}

// Takes the names from "sp06.txt" in the program folder when that file exists, else from the
// locale lists; a short file still wins over the locale.
void TForm1::FillDayMonthNames()
{
    const QString names = ProgramFolder + QStringLiteral("sp06.txt");
    if (FilePresent(names)) {
        Memo1.LoadFromFile(names);
        // Lines 1..24: short then long name of each month; 25..38: short then long name of
        // each day from Sunday. A line the file lacks gives an empty name.
        auto line = [this](int oneBased) {
            return oneBased <= Memo1.Count() ? Memo1.Get(oneBased - 1) : QString();
        };
        for (int m = 1; m <= 12; ++m) {
            DayMonthNames.ShortMonth(m) = line(2 * m - 1);
            DayMonthNames.LongMonth(m) = line(2 * m);
        }
        for (int k = 0; k <= 6; ++k) {
            DayMonthNames.ShortDay(k) = line(25 + 2 * k);
            DayMonthNames.LongDay(k) = line(26 + 2 * k);
        }
        return;
    }
    // value gives an empty string for an index a list lacks, so a short locale list leaves names
    // empty instead of failing.
    const QStringList shortDays = ShortDayNames();
    const QStringList longDays = LongDayNames();
    const QStringList shortMonths = ShortMonthNames();
    const QStringList longMonths = LongMonthNames();
    for (int k = 0; k < 7; ++k) {
        DayMonthNames.LongDay(k) = longDays.value(k);
        DayMonthNames.ShortDay(k) = shortDays.value(k);
    }
    for (int m = 1; m <= 12; ++m) {
        // Months are 1-based in DayMonthNames but 0-based in the lists.
        DayMonthNames.LongMonth(m) = longMonths.value(m - 1);
        DayMonthNames.ShortMonth(m) = shortMonths.value(m - 1);
    }
}

// Builds five day headers and columns, captioned from LongDay(1) to LongDay(5), with their labels
// and 12 lesson cells each; all are owned by the form and freed by FreeRunTimeControls.
void TForm1::BuildDayColumns(int W, int H)
{
    for (int d = 0; d < 5; ++d) {
        auto* header = new TPanel(this);
        header->SetParent(this);
        header->SetColor(clWhite);
        DayHeaders[d] = header;
        auto* column = new TPanel(this);
        column->SetParent(this);
        column->SetColor(clWhite);
        DayColumns[d] = column;

        auto* name = new TLabel(this);
        name->SetParent(header);
        name->SetCaption(DayMonthNames.LongDay(1 + d));
        if (ScreenLayout == 3)
            name->Font().SetSize(10);
        name->SetLeft(2);
        name->SetTop(1);
        DayNameLabels[d] = name;

        auto* number = new TLabel(this);
        number->SetParent(header);
        SetBold(number, 16);
        number->SetLeft(2);
        number->SetTop(15);
        DayNumberLabels[d] = number;

        auto* year = new TLabel(this);
        year->SetParent(header);
        year->SetLeft(60);
        year->SetTop(25);
        YearLabels[d] = year;

        auto* month = new TLabel(this);
        month->SetParent(header);
        month->SetLeft(30);
        month->SetTop(25);
        MonthLabels[d] = month;

        auto* holiday = new TLabel(this);
        holiday->SetParent(header);
        holiday->SetCaption(QString());
        holiday->Font().SetSize(8);
        holiday->SetLeft(ScreenLayout == 3 ? 64 : 44);
        holiday->SetTop(12);
        HolidayLabels[d] = holiday;

        // The width leaves 70 pixels on the right for the week column: W 800 gives 146, so the
        // headers start at 0, 146, 292, 438 and 584.
        const int width = (W - 70) / 5;
        header->SetBounds(d * width, 22, width, header->Height());
        // The column height is a multiple of 12 plus 1 so the 12 cells share it evenly: H 600
        // gives (385 / 12) * 12 + 1 = 385.
        column->SetBounds(header->Left(), header->Top() + header->Height(), header->Width(),
                          ((H - 215) / 12) * 12 + 1);
        // Panel1 is laid over the third of the five headers, the middle one.
        if (d == 2)
            Panel1->SetBounds(header->Left(), Panel1->Top(), header->Width(), Panel1->Height());
    }

    for (int r = 0; r < 12; ++r) {
        for (int d = 0; d < 5; ++d) {
            auto* cell = new TPanel(this);
            cell->SetParent(DayColumns[d]);
            cell->SetColor(clWhite);
            SetBold(cell, ScreenLayout == 3 ? 10 : 0);
            // Every cell shares the same popup menu and handlers; LessonPanels[d][r] is day column
            // d and row r.
            cell->SetPopupMenu(PopupMenu1);
            cell->OnClick = [this](TObject* s) { LessonPanelClick(s); };
            cell->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
                LessonPanelMouseUp(s, b, sh, x, y);
            };
            // All columns have one size, so the first gives the cell height for every day; with 32
            // per cell the 12 rows fill 1 to 385, the extra pixel being the top offset.
            const int height = DayColumns[0]->Height() / 12;
            cell->SetBounds(1, r * height + 1, DayColumns[0]->Width() - 1, height);
            LessonPanels[d][r] = cell;
        }
    }
}

// Builds the week column 41 wide at W - 69, with the year panel on top and 53 week labels in two
// columns of 14-pixel rows below it.
void TForm1::BuildWeekColumn(int W)
{
    WeekColumn = new TPanel(this);
    WeekColumn->SetParent(this);
    WeekColumn->SetBevelOuter(bvLowered);
    WeekColumn->SetColor(clWhite);
    WeekColumn->SetBounds(W - 69, 1, 41, 400);

    WeekYearPanel = new TPanel(this);
    WeekYearPanel->SetParent(WeekColumn);
    SetBold(WeekYearPanel);
    WeekYearPanel->SetBounds(1, 1, 39, 14);

    for (int k = 0; k < 53; ++k) {
        auto* label = new TLabel(this);
        label->SetParent(WeekColumn);
        label->SetCaption(WeekLabelCaption(k));
        // Even indexes up to 50 go left, odd ones right, and index 52 goes right on a row of its
        // own: k 50 and k 51 share top 366, k 52 sits right at top 380.
        const bool left = k % 2 == 0 && k <= 50;
        label->SetLeft(left ? 2 : 22);
        label->SetTop((k / 2) * 14 + 16);
        label->OnClick = [this](TObject* s) { WeekLabelClick(s); };
        WeekLabels[k] = label;
    }
}

// Builds the month calendar 160 by 95, left of the week column and 145 pixels above the window's
// bottom, with the weekday strip, 31 day labels and the month name.
void TForm1::BuildMonthPanel(int H)
{
    MonthPanel = new TPanel(this);
    MonthPanel->SetParent(this);
    MonthPanel->SetBevelOuter(bvLowered);
    MonthPanel->SetColor(clWhite);
    // The first SetBounds gives the size the second reads back through Width and Height: W 800 and
    // H 600 put the panel at 549, 455.
    MonthPanel->SetBounds(0, 0, 160, 95);
    MonthPanel->SetBounds(WeekColumn->Left() - (MonthPanel->Width() + 22), H - (MonthPanel->Height() + 50),
                          160, 95);

    WeekdayStrip = new TPanel(this);
    WeekdayStrip->SetParent(MonthPanel);
    SetBold(WeekdayStrip);
    WeekdayStrip->SetBounds(1, 1, MonthPanel->Width() - 1, 14);

    // The day labels get no position here.
    for (int k = 0; k < 31; ++k) {
        auto* label = new TLabel(this);
        label->SetParent(MonthPanel);
        SetBold(label);
        label->OnClick = [this](TObject* s) { CalendarDayClick(s); };
        MonthDayLabels[k] = label;
    }

    MonthNameLabel = new TLabel(this);
    MonthNameLabel->SetParent(MonthPanel);
    SetBold(MonthNameLabel);
    MonthNameLabel->SetLeft(60);
    MonthNameLabel->SetTop(80);
}

// Puts ned and op against the week column's left and right edges, and mdned and mdop, 12 wide,
// against the month panel's; mdned overlaps the panel by 1 pixel and sits 1 lower, so a panel at
// 549 puts mdned at 538.
void TForm1::PlaceSteppers()
{
    ned->SetLeft(WeekColumn->Left() - ned->Width());
    op->SetLeft(WeekColumn->Left() + WeekColumn->Width());
    mdned->SetBounds(MonthPanel->Left() - 12 + 1, MonthPanel->Top() + 1, 12, MonthPanel->Height());
    mdop->SetBounds(MonthPanel->Left() + MonthPanel->Width(), MonthPanel->Top(), 12, MonthPanel->Height());
}

// Builds the bottom strip beside the month panel: caption line, notes memo, four side buttons and
// five detail labels, whose places PlaceSideButtonsAndDetails sets.
void TForm1::BuildBottomPanel(int H)
{
    BottomPanel = new TPanel(this);
    BottomPanel->SetParent(this);
    BottomPanel->SetBevelOuter(bvNone);
    BottomPanel->SetColor(clWhite);
    // The strip shares the month panel's top and ends 3 pixels left of mdned: mdned at 538 gives
    // width 535.
    BottomPanel->SetBounds(1, H - (MonthPanel->Height() + 50), mdned->Left() - 3, 95);

    DetailCaption = new TPanel(this);
    DetailCaption->SetParent(BottomPanel);
    DetailCaption->SetBounds(0, 1, BottomPanel->Width() - 1, 14);

    NotesHolder = new TPanel(this);
    NotesHolder->SetParent(BottomPanel);
    // The notes take the first third of the width and the button panel the next third, both 16
    // pixels shorter than the strip to leave room for the caption line: 95 gives 79.
    NotesHolder->SetBounds(0, 15, BottomPanel->Width() / 3, BottomPanel->Height() - 16);

    NotesMemo = new TMemo(this);
    NotesMemo->SetParent(NotesHolder);
    NotesMemo->SetAlign(alClient);
    // The memo and the four buttons start disabled.
    NotesMemo->SetEnabled(false);
    NotesMemo->SetShowHint(true);
    NotesMemo->SetHelpContext(201);
    NotesMemo->OnChange = [this](TObject* s) { NotesChange(s); };
    // Keys typed in the memo reach FormKeyDown as they do on the form.
    NotesMemo->OnKeyDown = [this](TObject* s, WORD& k, TShiftState sh) { FormKeyDown(s, k, sh); };

    ButtonPanel = new TPanel(this);
    ButtonPanel->SetParent(BottomPanel);
    ButtonPanel->SetBounds(NotesHolder->Width(), 15, BottomPanel->Width() / 3, BottomPanel->Height() - 16);

    HomeworkButton = new TButton(this);
    LinksButton = new TButton(this);
    TeacherButton = new TButton(this);
    StudentsButton = new TButton(this);
    for (TButton* b : {HomeworkButton, LinksButton, TeacherButton, StudentsButton}) {
        b->SetParent(ButtonPanel);
        b->SetEnabled(false);
    }
    HomeworkButton->OnClick = [this](TObject* s) { HomeworkClick(s); };
    LinksButton->OnClick = [this](TObject* s) { LinksClick(s); };
    TeacherButton->OnClick = [this](TObject* s) { TeacherClick(s); };
    StudentsButton->OnClick = [this](TObject* s) { StudentsClick(s); };

    for (int i = 0; i < 5; ++i) {
        auto* label = new TLabel(this);
        label->SetParent(BottomPanel);
        DetailLabels[i] = label;
    }
    PlaceSideButtonsAndDetails();
}

// The four buttons split the panel height: 79 gives 19 each, at tops 1, 20, 39 and 58. The detail
// labels sit 2 pixels right of the panel, 15 apart from 16: 16, 31, 46, 61 and 76.
void TForm1::PlaceSideButtonsAndDetails()
{
    TButton* buttons[] = {HomeworkButton, LinksButton, TeacherButton, StudentsButton};
    const int height = ButtonPanel->Height() / 4;
    for (int i = 0; i < 4; ++i)
        buttons[i]->SetBounds(buttons[i]->Left(), i * height + 1, ButtonPanel->Width() - 1, height);
    for (int i = 0; i < 5; ++i)
        DetailLabels[i]->SetBounds(ButtonPanel->Left() + ButtonPanel->Width() + 2,
                                   i * ((ButtonPanel->Height() - 16) / 4) + 16, DetailLabels[i]->Width(),
                                   DetailLabels[i]->Height());
}

// Lays the run-time controls out again from the new size, in the order of construction but with
// its own margins: 220 and 60 where construction used 215 and 50, W - 70 for the week column,
// fifths for the notes and buttons.
void TForm1::FormResize(TObject*)
{
    // Returns during the construction freeze, and also before the run-time controls exist or after
    // FreeRunTimeControls has nulled them.
    if (ClosingPhase || !WeekColumn)
        return;
    const int W = Width();
    const int H = Height();

    for (int d = 0; d < 5; ++d) {
        TPanel* header = DayHeaders[d];
        const int width = (W - 70) / 5;
        header->SetBounds(d * width, 22, width, header->Height());
        // H 600 gives (380 / 12) * 12 + 1 = 373, so each cell is 31 high.
        DayColumns[d]->SetBounds(header->Left(), header->Top() + header->Height(), header->Width(),
                                 ((H - 220) / 12) * 12 + 1);
    }
    Panel1->SetBounds(DayHeaders[2]->Left(), Panel1->Top(), DayHeaders[2]->Width(), Panel1->Height());

    // The cell height is read after the columns are resized, from the first column, as all share
    // its size.
    const int cellHeight = DayColumns[0]->Height() / 12;
    for (int d = 0; d < 5; ++d)
        for (int r = 0; r < 12; ++r)
            LessonPanels[d][r]->SetBounds(LessonPanels[d][r]->Left(), r * cellHeight + 1,
                                          DayColumns[0]->Width() - 1, cellHeight);

    WeekColumn->SetLeft(W - 70);
    // W 800 and H 600 put the month panel at 548, 445.
    MonthPanel->SetBounds(WeekColumn->Left() - (MonthPanel->Width() + 22), H - (MonthPanel->Height() + 60),
                          MonthPanel->Width(), MonthPanel->Height());

    ned->SetLeft(WeekColumn->Left() - ned->Width());
    op->SetLeft(WeekColumn->Left() + WeekColumn->Width());
    // mdned keeps its 12-pixel width and still overlaps the panel by 1: a panel at 548 puts it at
    // 537.
    mdned->SetBounds(MonthPanel->Left() - mdned->Width() + 1, MonthPanel->Top() + 1, mdned->Width(),
                     mdned->Height());
    mdop->SetBounds(MonthPanel->Left() + MonthPanel->Width(), MonthPanel->Top(), mdop->Width(), mdop->Height());

    // The strip follows the month panel's top and, through mdned, its width: 537 - 3 = 534.
    BottomPanel->SetBounds(BottomPanel->Left(), H - (MonthPanel->Height() + 60), mdned->Left() - 3,
                           BottomPanel->Height());
    DetailCaption->SetWidth(BottomPanel->Width() - 1);

    // Here the notes get three fifths and the button panel one fifth: 534 gives 318 and 106.
    NotesHolder->SetBounds(NotesHolder->Left(), NotesHolder->Top(), (BottomPanel->Width() / 5) * 3,
                           BottomPanel->Height() - 16);
    ButtonPanel->SetBounds(NotesHolder->Width(), ButtonPanel->Top(), BottomPanel->Width() / 5,
                           ButtonPanel->Height());

    // Called last, as it reads the button panel's new size and place.
    PlaceSideButtonsAndDetails();
}

// Unlocks the timetable, frees the week homework and then the run-time controls; from then on
// FormResize returns because WeekColumn is null.
void TForm1::FormClose(TObject*, TCloseAction&)
{
    // The timetable may be opened in another window from now on.
    TimetableLock.Unlock();
    delete WeekHomework;
    WeekHomework = nullptr;
    FreeRunTimeControls();
}

// Deletes each run-time control through its own pointer and nulls it, children before the panels
// they sit in: labels before their headers and strips, cells before their columns, the memo before
// its holder.
void TForm1::FreeRunTimeControls()
{
    auto free = [](auto*& control) {
        delete control;
        control = nullptr;
    };
    for (auto*& label : DetailLabels)
        free(label);
    free(HomeworkButton);
    free(LinksButton);
    free(TeacherButton);
    free(StudentsButton);
    free(ButtonPanel);
    free(NotesMemo);
    free(NotesHolder);
    free(DetailCaption);
    free(BottomPanel);
    free(MonthNameLabel);
    for (auto*& label : MonthDayLabels)
        free(label);
    free(WeekdayStrip);
    free(MonthPanel);
    for (auto*& label : WeekLabels)
        free(label);
    free(WeekYearPanel);
    free(WeekColumn);
    // SelectedLessonPanel may point at one of the cells, so it is nulled before they are deleted.
    SelectedLessonPanel = nullptr;
    for (auto& day : LessonPanels)
        for (auto*& cell : day)
            free(cell);
    for (int d = 0; d < 5; ++d) {
        free(HolidayLabels[d]);
        free(MonthLabels[d]);
        free(YearLabels[d]);
        free(DayNumberLabels[d]);
        free(DayNameLabels[d]);
        free(DayColumns[d]);
        free(DayHeaders[d]);
    }
}

}  // namespace plandor
