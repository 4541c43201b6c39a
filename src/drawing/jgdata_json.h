// The drawing as JSON, for `nurihatch-cli dump` and for tests that compare whole models.
#pragma once
#include <string>

#include "drawing/jgdata.h"

std::string DrawingToJson(const TJGdata& jg);
