/*
 * Builders for the controls the small dialogs share; each one creates its control owned by the
 * form and parented where the caller says. A guard also turns a list's selection into an index
 * that is safe to use. The buttons carry modal results, so a modal dialog closes on them without
 * click handlers.
 */
#include "timetable/dialogparts.h"

namespace plandor {

void MakeOkCancelButtons(TForm* form, TButton*& ok, int okLeft, TButton*& cancel, int cancelLeft, int top)
{
    ok = new TButton(form);
    ok->SetName(QStringLiteral("Button1"));
    ok->SetParent(form);
    ok->SetBounds(okLeft, top, 75, 25);
    ok->SetCaption(QStringLiteral("OK"));
    ok->SetModalResult(mrYes);
    ok->SetDefault(true);

    cancel = new TButton(form);
    cancel->SetName(QStringLiteral("Button2"));
    cancel->SetParent(form);
    cancel->SetBounds(cancelLeft, top, 75, 25);
    cancel->SetCaption(QStringLiteral("Cancel"));
    cancel->SetModalResult(mrCancel);
    cancel->SetCancel(true);
}

TPanel* MakeTopPanel(TForm* form, TWinControl* parent, const char* name, int height)
{
    auto* p = new TPanel(form);
    p->SetName(QString::fromLatin1(name));
    p->SetParent(parent);
    p->SetAlign(alTop);
    p->SetHeight(height);
    p->SetCaption(QString());
    return p;
}

TListBox* MakeListBox(TForm* form, TWinControl* parent, TNotifyEvent onClick, TNotifyEvent onDblClick)
{
    auto* list = new TListBox(form);
    list->SetName(QStringLiteral("ListBox1"));
    list->SetParent(parent);
    list->SetAlign(alClient);
    list->SetTabStop(true);
    list->OnClick = std::move(onClick);
    list->OnDblClick = std::move(onDblClick);
    return list;
}

int SelectedEntry(const TListBox* list)
{
    const int i = list->ItemIndex();
    // Also gives -1 for an index at or past Count, for example 5 in a five-entry list, so callers
    // can index the items directly with any non-negative result.
    return i >= 0 && i < list->Count() ? i : -1;
}

}  // namespace plandor
