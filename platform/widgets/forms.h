#pragma once
// Components, controls and forms of the class library the programs are written against,
// and the application and screen objects. Each control wraps one Qt widget; programs only
// see the vocabulary below.
//
// Frame metrics of a form (its Width/Height are the outer size; controls are placed in
// client coordinates below the menu bar):
//   bsSizeable   border 4, caption 19      bsSizeToolWin  border 4, caption 15
//   bsSingle     border 3, caption 19      bsToolWindow   border 3, caption 15
//   bsDialog     border 3, caption 19      bsNone         no frame
//   a main menu adds a menu bar of 20 pixels above the client area.
// So a sizeable 610 x 450 window with a menu has a client area of 602 x 403.
#include "platform/widgets/application.h"
#include "platform/widgets/component.h"
#include "platform/widgets/control.h"
#include "platform/widgets/font.h"
#include "platform/widgets/form.h"
#include "platform/widgets/screen.h"
#include "platform/widgets/types.h"
#include "platform/widgets/wincontrol.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <vector>
