#pragma once
// The catalogue's rows: the ships, the parking levels and every port's cargo and passenger jobs, as the
// game reads them from its data file (assets/catalogue.json) at start. DataProvider builds its lists of
// fresh records from these rows.
//
// The file is one JSON object:
//     {"ships":  [{"Name": "Ship1", "IsLocked": false, "Price": 0, "Speed": 0.3, "Length": 0.36,
//                  "Torque": 0.3, "Weight": 0.45, "Fuel": 1.0, "Health": 1.0}, ...],
//      "levels": [{"Name": "Level1", "IsLocked": false, "Reward": 200, "TimeSeconds": 200}, ...],
//      "ports":  [{"Accent":     [1.0, 0.78, 0.1],
//                  "cargo":      [{"Name": "Job1", "DestinationName": "Carloforte", "JobReward": 1000,
//                                  "CargoWeight": 15, "TotalDistance": 90, "JobTime": 350,
//                                  "IsLocked": false}, ...],
//                  "passengers": [{... "TotalPassengers": 500 in place of "CargoWeight" ...}, ...]},
//                 ...]}
// A row's fields are its record's, every one of them written and no other: a record's `Id` is its place in
// its list plus one, and every job starts not completed, so neither is written. Port n is the n-th entry
// of "ports". Counts are whole numbers of 0 or more, ratings, fuel and health fractions from 0 to 1, names
// non-empty and distinct within their list (they make preference keys); every list holds at least one row.
//
// A port's "Accent" (rgb, each 0 to 1; a light grey when left out) is its own colour wherever the game
// shows it: its cranes and sign, its minimap marker, its button in the port choice, the job cards bound
// there. Its name is not written: it is the one destination its lists leave out of all the names the
// lists give (port 1's lists send jobs everywhere but Kenitra), else "Port n".

#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "game-state/catalogue_items.h"

namespace qs {

inline constexpr const char* kCatalogueFileName = "catalogue.json";

struct Catalogue {
    struct Port {
        std::string Name;                      // worked out from the lists (above)
        glm::vec3 Accent{0.78f, 0.8f, 0.84f};  // rgb 0 to 1
        std::vector<CargoJobItem> Cargo;
        std::vector<PassengerJobItem> Passengers;
    };
    std::vector<VehicleItem> Ships;
    std::vector<LevelItem> Levels;
    std::vector<Port> Ports;  // port 1 first
};

// Reads catalogue text. False with *error when it is damaged: `source` (the file) first, then the row
// ("port 3, cargo job 5 (\"Job3.5\")") and the field at fault; *out is then left as it was.
bool ParseCatalogue(std::string_view text, const std::string& source, Catalogue* out, std::string* error);

// The catalogue built into the program: the text of the game's own assets/catalogue.json as it was when
// the program was built, for an assets folder that has none.
std::string_view BuiltInCatalogueText();

}  // namespace qs
