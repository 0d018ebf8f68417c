#pragma once
// The file locations are decided in the widget-free core, shared with qelvo-cli.
#include "core/app_paths.h"
