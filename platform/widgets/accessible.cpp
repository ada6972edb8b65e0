#include "platform/widgets/accessible.h"

#include "platform/widgets/application.h"
#include "platform/widgets/buttons.h"
#include "platform/widgets/control.h"
#include "platform/widgets/convert.h"
#include "platform/widgets/form.h"
#include "platform/widgets/label.h"
#include "platform/widgets/panels.h"
#include "platform/widgets/private/widgetmap.h"
#include "platform/widgets/types.h"
#include "platform/widgets/wincontrol.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QMultiHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace {

// The names the platform keeps beside the controls, by widget; an entry goes with its widget.
struct Names {
    QHash<const QWidget*, QPointer<QWidget>> captionOf;  // field -> the caption beside it
    QMultiHash<const QWidget*, QPointer<QWidget>> fieldsOf;
    QHash<const QWidget*, QString> given;  // names set for controls that show no words
};

Names& names()
{
    static Names n;
    return n;
}

void forgetOnDestroy(QWidget* w)
{
    Names& n = names();
    if (n.captionOf.contains(w) || n.fieldsOf.contains(w) || n.given.contains(w))
        return;
    QObject::connect(w, &QObject::destroyed, [w] {
        Names& all = names();
        all.captionOf.remove(w);
        all.fieldsOf.remove(w);
        all.given.remove(w);
    });
}

TControl* controlOf(const QWidget* w)
{
    TControl* c = ControlOfWidget(w);
    return c && c->Widget() == w ? c : nullptr;
}

// The platform paints these itself; their interfaces work out what they show when asked.
bool selfPainted(const TControl* c)
{
    return dynamic_cast<const TLabel*>(c) || dynamic_cast<const TPanel*>(c) || dynamic_cast<const TForm*>(c);
}

QString shownCaption(const TControl* c)
{
    if (auto* l = dynamic_cast<const TLabel*>(c))
        return l->DisplayText();
    if (auto* p = dynamic_cast<const TPanel*>(c))
        return p->ShownCaption();
    return StripAccelChars(c->Caption());
}

QString captionText(const QWidget* field)
{
    const QPointer<QWidget> caption = names().captionOf.value(field);
    const TControl* c = caption ? controlOf(caption) : nullptr;
    return c ? shownCaption(c) : QString();
}

// A caption of signs alone ("...", an arrow) says nothing to a listener.
bool showsWords(const QString& caption)
{
    for (const QChar ch : caption)
        if (ch.isLetterOrNumber())
            return true;
    return false;
}

// Qt's own widgets (buttons, edits, lists) read their names from the widget.
void applyNames(TControl* c)
{
    QWidget* w = c->Widget();
    if (!w || selfPainted(c))
        return;
    const QString hint = ShortHint(c->Hint());
    QString name = names().given.value(w);
    if (name.isEmpty())
        name = captionText(w);
    const bool button = dynamic_cast<TButton*>(c) || dynamic_cast<TSpeedButton*>(c);
    // A button that shows words is named by them (Qt reads its caption); a picture button
    // and a field without a caption beside it are named by the hint.
    if (name.isEmpty() && !(button && showsWords(StripAccelChars(c->Caption()))))
        name = hint;
    const QString description = name == hint ? QString() : hint;
    if (w->accessibleName() != name)
        w->setAccessibleName(name);
    if (w->accessibleDescription() != description)
        w->setAccessibleDescription(description);
}

void announce(QWidget* w, QAccessible::Event type)
{
    if (!QAccessible::isActive() || !w)
        return;
    QAccessibleEvent event(w, type);
    QAccessible::updateAccessibility(&event);
}

// A label or panel: its caption, the words its handler adds, selected where it is a cell.
class ControlInterface : public QAccessibleWidget {
public:
    explicit ControlInterface(QWidget* w) : QAccessibleWidget(w, QAccessible::StaticText) {}

    TAccessibleState current() const
    {
        TAccessibleState s;
        TControl* c = controlOf(widget());
        if (!c)
            return s;
        s.Name = shownCaption(c);
        const QString beside = captionText(widget());
        if (!beside.isEmpty()) {
            // A panel that shows a field's value (a date) beside its caption.
            s.Description = s.Name;
            s.Name = beside;
        } else {
            s.Description = ShortHint(c->Hint());
        }
        if (c->OnAccessible) {
            try {
                c->OnAccessible(c, s);
            } catch (...) {
                // A reader asking gets what the control shows.
            }
        }
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        const QString given = names().given.value(widget());
        switch (t) {
        case QAccessible::Name:
            return given.isEmpty() ? current().Name : given;
        case QAccessible::Description:
            return current().Description;
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::Role role() const override
    {
        TControl* c = controlOf(widget());
        auto* panel = dynamic_cast<TPanel*>(c);
        if (!panel)
            return QAccessible::StaticText;
        if (current().Selectable)
            return QAccessible::Cell;
        return panel->ControlCount() > 0 ? QAccessible::Pane : QAccessible::StaticText;
    }

    QAccessible::State state() const override
    {
        QAccessible::State st = QAccessibleWidget::state();
        const TAccessibleState s = current();
        st.selectable = s.Selectable;
        st.selected = s.Selected;
        // The class panel takes the focus from the program, never by Tab or a click.
        if (widget()->hasFocus())
            st.focusable = true;
        return st;
    }
};

// A form: the main form is a window, the others shown modally or with a dialog's frame
// are dialogs. Qt reads the caption as the name.
class FormInterface : public QAccessibleWidget {
public:
    explicit FormInterface(QWidget* w) : QAccessibleWidget(w, QAccessible::Window) {}

    QAccessible::Role role() const override
    {
        auto* f = dynamic_cast<TForm*>(controlOf(widget()));
        if (!f || (Application && Application->MainForm() == f))
            return QAccessible::Window;
        return f->Modal() || f->BorderStyle() == bsDialog ? QAccessible::Dialog : QAccessible::Window;
    }
};

QAccessibleInterface* factory(const QString& /*classname*/, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* w = static_cast<QWidget*>(object);
    TControl* c = controlOf(w);
    if (!c)
        return nullptr;
    if (dynamic_cast<TForm*>(c))
        return new FormInterface(w);
    if (dynamic_cast<TLabel*>(c) || dynamic_cast<TPanel*>(c))
        return new ControlInterface(w);
    return nullptr;
}

}  // namespace

void EnsureAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(factory);
}

void SetFieldCaption(TWinControl* field, TControl* caption)
{
    QWidget* f = field ? field->Widget() : nullptr;
    if (!f)
        return;
    Names& n = names();
    forgetOnDestroy(f);
    if (const QPointer<QWidget> before = n.captionOf.value(f))
        n.fieldsOf.remove(before, QPointer<QWidget>(f));
    QWidget* c = caption ? caption->Widget() : nullptr;
    if (c) {
        forgetOnDestroy(c);
        n.captionOf.insert(f, c);
        n.fieldsOf.insert(c, f);
    } else {
        n.captionOf.remove(f);
    }
    applyNames(field);
    announce(f, QAccessible::NameChanged);
}

void SetAccessibleName(TControl* control, const QString& name)
{
    QWidget* w = control ? control->Widget() : nullptr;
    if (!w)
        return;
    forgetOnDestroy(w);
    names().given.insert(w, name);
    applyNames(control);
    announce(w, QAccessible::NameChanged);
}

void AccessibleSelectionChanged(TControl* control)
{
    if (!QAccessible::isActive() || !control || !control->Widget())
        return;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control->Widget());
    const bool selected = iface && iface->state().selected;
    announce(control->Widget(), selected ? QAccessible::SelectionAdd : QAccessible::SelectionRemove);
}

void AccessibleTextsChanged(TControl* control)
{
    QWidget* w = control ? control->Widget() : nullptr;
    if (!w)
        return;
    applyNames(control);
    const Names& n = names();
    if (n.fieldsOf.contains(w)) {
        for (const QPointer<QWidget>& field : n.fieldsOf.values(w)) {
            if (TControl* f = field ? controlOf(field) : nullptr) {
                applyNames(f);
                announce(field, QAccessible::NameChanged);
            }
        }
    }
    // A label tells of its new text itself; a panel paints its caption and does not.
    if (dynamic_cast<TPanel*>(control))
        announce(w, QAccessible::NameChanged);
}
