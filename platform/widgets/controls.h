#pragma once
// The standard controls. Default sizes are those of the library (a panel 185 x 41, a
// button 75 x 25, a label 65 x 17 until AutoSize fits it to its caption, ...).
#include "platform/widgets/accessible.h"
#include "platform/widgets/buttons.h"
#include "platform/widgets/edits.h"
#include "platform/widgets/images.h"
#include "platform/widgets/label.h"
#include "platform/widgets/lists.h"
#include "platform/widgets/panels.h"
#include "platform/widgets/treeview.h"

#include <QIcon>
#include <QPixmap>
#include <memory>
#include <unordered_map>
#include <vector>
