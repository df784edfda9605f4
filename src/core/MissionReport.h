#pragma once

#include <string>

namespace AS {

// A screen title of the mission flow, through GameManager.GoogleAnalytic (analytics, then the
// debug log); without a game manager it still reaches the debug log.
void reportTitle(const std::string& title);

// A title sent straight to the analytics screen view. Until an analytics layer is installed it
// goes to the debug log instead, so the flow stays visible.
void reportScreenOnly(const std::string& title);

} // namespace AS
