#pragma once
// The driver figures, by the profile's driver index (0 to 4): the machines seat them and the cup's
// podium shows them.
#include <cstdint>

inline constexpr uint32_t kDriverModelCount = 5;
inline constexpr const char* kDriverModels[kDriverModelCount] = {
    "models\\postacie\\kierowcy\\english\\english.x", "models\\postacie\\kierowcy\\french\\french.x",
    "models\\postacie\\kierowcy\\german\\german.x", "models\\postacie\\kierowcy\\usa\\usa.x",
    "models\\postacie\\kierowcy\\laska_usa\\laska_usa.x"};
