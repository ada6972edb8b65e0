# The include rule of each target, as the build runs it, on one-line files: a reach up a
# layer or into another program must stop the check, an include within the layer must not.
# LAYERS is the folder of the build's rules, CHECK the check script, WORK a scratch folder.
cmake_minimum_required(VERSION 3.22)
set(failures "")
set(count 0)

function(expect target verdict line)
  math(EXPR n "${count} + 1")
  set(count ${n} PARENT_SCOPE)
  if(NOT EXISTS ${LAYERS}/${target}.cmake)
    set(failures "${failures}\n  ${target} has no include rule" PARENT_SCOPE)
    return()
  endif()
  set(fixture ${WORK}/case${n}.cpp)
  file(WRITE ${fixture} "#include <QString>\n${line}\nint x${n};\n")
  file(WRITE ${WORK}/case${n}.cmake "include(${LAYERS}/${target}.cmake)\nset(FILES \"${fixture}\")\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DLAYER=${WORK}/case${n}.cmake -P ${CHECK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(verdict STREQUAL "stops")
    string(FIND "${out}" "${fixture}: ${line}" named)
    if(rc EQUAL 0 OR named EQUAL -1)
      set(failures "${failures}\n  ${target} let through: ${line}" PARENT_SCOPE)
    endif()
  elseif(NOT rc EQUAL 0)
    set(failures "${failures}\n  ${target} stopped: ${line}\n${out}" PARENT_SCOPE)
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# A program including another program's header, in either form.
expect(timetable_core stops [[#include "tray/Unit10.h"]])
expect(timetable_core stops [[#include <setup/regunit2.h>]])
expect(plandor stops [[#include "tray/notivomain.h"]])
expect(tray_core stops [[#include "timetable/hovedform.h"]])
expect(notivo stops [[#  include <setup/Unit1.h>]])
expect(setup_core stops [[#include "timetable/model/dates.h"]])
expect(setup stops [[#include <tray/Unit10.h>]])
expect(unvexa stops [[#include "timetable/hovedform.h"]])
# The uninstaller is a Core program: no form of the installer, no widget.
expect(unvexa stops [[#include "setup/regunit2.h"]])
expect(unvexa stops [[#include <platform/widgets/forms.h>]])
# A core file including a widget header, in either form, by a detour, or a Qt module above.
expect(platform_core stops [[#include "platform/widgets/form.h"]])
expect(platform_core stops [[#include <platform/widgets/form.h>]])
expect(platform_core stops [[#include "platform/core/../widgets/form.h"]])
expect(platform_core stops [[#include <QtGui/QColor>]])
expect(platform_core stops [[#include "timetable/model/dates.h"]])
# A model file including a widget header or a form.
expect(timetable_model stops [[#include "platform/widgets/forms.h"]])
expect(timetable_model stops [[#include <platform/widgets/controls.h>]])
expect(timetable_model stops [[#include <QtWidgets/QWidget>]])
expect(timetable_model stops [[#include "timetable/hovedform.h"]])
# The widgets above the core, never a program.
expect(platform_widgets stops [[#include "tray/notivomain.h"]])
expect(platform_widgets stops [[#include <timetable/model/dates.h>]])
# What only the platform calls lies in its private/ folder: no program reaches it.
expect(timetable_core stops [[#include "platform/widgets/private/eventhub.h"]])
expect(tray_core stops [[#include <platform/widgets/private/handlers.h>]])
expect(setup stops [[#include "platform/widgets/../widgets/private/formsupport.h"]])

# Within the layer, and what lies below it.
expect(platform_core passes [[#include "platform/core/sysutils.h"]])
expect(platform_core passes [[#include <QtCore/QString>]])
expect(platform_widgets passes [[#include <platform/core/seams.h>]])
expect(platform_widgets passes [[#include <QtGui/QColor>]])
expect(timetable_model passes [[#include <platform/core/dateutils.h>]])
expect(timetable_core passes [[#include "timetable/model/dates.h"]])
expect(timetable_core passes [[#include <platform/widgets/forms.h>]])
expect(plandor passes [[#include "timetable/hovedform.h"]])
expect(tray_core passes [[#include "tray/Unit10.h"]])
expect(notivo passes [[#include <QWidget>]])
expect(setup_core passes [[#include "setup/Unit1.h"]])
expect(setup passes [[#include "platform/widgets/forms.h"]])
expect(unvexa passes [[#include "setup/regkeys.h"]])

if(failures)
  message(FATAL_ERROR "Include rules:${failures}")
endif()
message(STATUS "${count} include cases as expected")
