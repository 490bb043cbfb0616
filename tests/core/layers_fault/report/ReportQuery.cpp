// The report model with a message box.
#include "core/Messages.h"
