#pragma once
// The channels the user chose to show: ShownChannelsOf(preferences), which core/preferences.h
// holds so that the report's chart (left of the window) takes the same list.

#include "core/preferences.h"
