#pragma once
// Where the program finds its own parts: the shell module, the web engine module beside it and the page
// bridge's web-process extension in its `web-extensions` folder under it. Every part is looked up from here.

#include <filesystem>

namespace fw::gtk {

// The build tree's module folder for a program this build tree made (the shell run from the build, a
// benchmark), else the installed one.
[[nodiscard]] std::filesystem::path module_folder();

// The folder of the page bridge's web-process extension inside `module_folder()`.
inline constexpr const char* web_extensions_folder = "web-extensions";

}  // namespace fw::gtk
