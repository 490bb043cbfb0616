#pragma once
// Two headers that include each other.
#include "core/Twin.h"
