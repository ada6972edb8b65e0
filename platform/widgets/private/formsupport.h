#pragma once
// Inside the platform: helpers the component, control, form and application files share.
#include "platform/widgets/control.h"
#include "platform/widgets/form.h"
#include "platform/widgets/types.h"
#include "platform/widgets/wincontrol.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QObject>
#include <QStringList>
#include <QWidget>
#include <vector>

std::vector<TForm*>& allForms();

std::vector<QEventLoop*>& modalLoops();

bool isAncestor(const QObject* a, const QObject* b);

TWinControl* winControlOf(TControl* c);

Qt::CursorShape cursorShape(TCursor cursor);

// The top-level window of a form: a plain widget holding the menu bar and the client area.
class FormWindow : public QWidget {
public:
    FormWindow() : QWidget(nullptr, Qt::Window) {}
};
