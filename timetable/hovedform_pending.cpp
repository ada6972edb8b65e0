// Operations of the main window whose own files are still being written. Each group goes
// when its file defines the operations; nothing else belongs here.
#include "timetable/hovedform.h"

#include "platform/filesys.h"

// ---- hovedform_extra.cpp --------------------------------------------------------------------

