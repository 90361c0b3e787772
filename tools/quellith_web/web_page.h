#pragma once
#include <string>

// The page served at "/": one HTML file with its style and script inline, built into the
// program from tools/quellith_web/page/index.html so it needs nothing from elsewhere.
const std::string& web_page_html();
