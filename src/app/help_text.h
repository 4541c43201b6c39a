// The window's help: the text of its help box (every key, mouse gesture and box in short
// Japanese) and the tip each control shows when the mouse rests on it.
#pragma once
#include <string>
#include <string_view>

#include "app/form_host.h"

// The help box's lines joined by CR LF, short enough for the settings column.
std::u16string HelpText();

// What the control does, for its tooltip; empty for a control without one.
std::u16string_view ControlHint(Ctl c);
