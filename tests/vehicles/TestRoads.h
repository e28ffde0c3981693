#pragma once
// The race roads of the progress's tests, as a world's path text, in the x-z plane:
// - "poludnie" runs west along z = 0 from x = 100, north along x = 0 and back east along z = 80:
//   two right-angled corners round an infield (280);
// - "zakrety" runs west along z = 0 from x = 200, through a right bend of radius 25 north along
//   x = 35, and through another east along z = 145 (about 415);
// - "szpilka" runs west along z = 0 from x = 200, round a hairpin of radius 20 and back east along
//   z = 40 (about 343);
// - "okrag" is a circuit of 240 round a square of 60 from the origin.

namespace test {

inline constexpr const char* kTestRoads =
    "bezier_node poludnie\nnr 1\npos 100 0 0\nksztalt1 70 0 0\nksztalt2 30 0 0\nnext_in_path_nr 2\n"
    "bezier_node zachod\nnr 2\npos 0 0 0\nksztalt1 0 0 30\nksztalt2 0 0 50\nnext_in_path_nr 3\n"
    "bezier_node polnoc\nnr 3\npos 0 0 80\nksztalt1 30 0 80\nksztalt2 70 0 80\nnext_in_path_nr 4\n"
    "bezier_node meta\nnr 4\npos 100 0 80\nksztalt1 100 0 80\nksztalt2 100 0 80\nnext_in_path_nr -1\n"
    "bezier_node zakrety\nnr 10\npos 200 0 0\nksztalt1 150 0 0\nksztalt2 110 0 0\nnext_in_path_nr 11\n"
    "bezier_node zakrety_2\nnr 11\npos 60 0 0\nksztalt1 46.19 0 0\nksztalt2 35 0 11.19\nnext_in_path_nr 12\n"
    "bezier_node zakrety_3\nnr 12\npos 35 0 25\nksztalt1 35 0 57\nksztalt2 35 0 88\nnext_in_path_nr 13\n"
    "bezier_node zakrety_4\nnr 13\npos 35 0 120\nksztalt1 35 0 133.81\nksztalt2 46.19 0 145\nnext_in_path_nr 14\n"
    "bezier_node zakrety_5\nnr 14\npos 60 0 145\nksztalt1 110 0 145\nksztalt2 150 0 145\nnext_in_path_nr 15\n"
    "bezier_node zakrety_6\nnr 15\npos 200 0 145\nksztalt1 200 0 145\nksztalt2 200 0 145\nnext_in_path_nr -1\n"
    "bezier_node szpilka\nnr 20\npos 200 0 0\nksztalt1 150 0 0\nksztalt2 110 0 0\nnext_in_path_nr 21\n"
    "bezier_node szpilka_2\nnr 21\npos 60 0 0\nksztalt1 48.95 0 0\nksztalt2 40 0 8.95\nnext_in_path_nr 22\n"
    "bezier_node szpilka_3\nnr 22\npos 40 0 20\nksztalt1 40 0 31.05\nksztalt2 48.95 0 40\nnext_in_path_nr 23\n"
    "bezier_node szpilka_4\nnr 23\npos 60 0 40\nksztalt1 110 0 40\nksztalt2 150 0 40\nnext_in_path_nr 24\n"
    "bezier_node szpilka_5\nnr 24\npos 200 0 40\nksztalt1 200 0 40\nksztalt2 200 0 40\nnext_in_path_nr -1\n"
    "bezier_node okrag\nnr 5\npos 0 0 0\nksztalt1 20 0 0\nksztalt2 40 0 0\nnext_in_path_nr 6\n"
    "bezier_node okrag_2\nnr 6\npos 60 0 0\nksztalt1 60 0 20\nksztalt2 60 0 40\nnext_in_path_nr 7\n"
    "bezier_node okrag_3\nnr 7\npos 60 0 60\nksztalt1 40 0 60\nksztalt2 20 0 60\nnext_in_path_nr 8\n"
    "bezier_node okrag_4\nnr 8\npos 0 0 60\nksztalt1 0 0 40\nksztalt2 0 0 20\nnext_in_path_nr 5\n";

// The test's open roads: their shapes are the bends a race road has (right angles, a double bend,
// a hairpin).
inline constexpr const char* kTestOpenRoads[] = {"poludnie", "zakrety", "szpilka"};

}  // namespace test
