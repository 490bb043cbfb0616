// A list that opens another subsystem's record screen by its class.
#include "sales/frmSale.h"
