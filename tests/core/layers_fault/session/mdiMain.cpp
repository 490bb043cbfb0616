// The main window reaching into a screen instead of its entry header.
#include "company/frmLead.h"
