#pragma once
#include "Pair.h"
