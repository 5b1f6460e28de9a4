#pragma once

#include <string>

namespace game {

// One row of the localisation table: a lookup name and its text in each language.
struct TextItem {
    TextItem(std::string name, std::string en, std::string ru, std::string portu)
        : Name(std::move(name)), EnText(std::move(en)), RuText(std::move(ru)), PortuText(std::move(portu)) {}

    std::string Name;  // matched exactly, case-sensitive
    std::string EnText;
    std::string RuText;
    std::string PortuText;
};

}  // namespace game
