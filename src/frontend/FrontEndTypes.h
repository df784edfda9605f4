#pragma once

// Registers the front-end screens: splash, main_menu, level_selection_script and load.
void registerFrontEndTypes();
