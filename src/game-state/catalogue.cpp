/*
 * Turns catalogue text into ships, levels and ports, or into one message about the first fault
 * met. ParseCatalogue parses the JSON, finds the three lists and hands them in turn to ReadShips,
 * ReadLevels and ReadPorts, which use a RowReader for each row and a Names for each list of named
 * rows. A helper that fails writes its message and returns false or null; its callers stop there,
 * and ParseCatalogue puts the source in front. Port names are worked out last, since they depend
 * on the jobs of all ports.
 */
#include "game-state/catalogue.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <set>
#include <utility>

#include "platform/reflect/json_text.h"
#include "platform/scene/scene_text.h"

namespace qs {

namespace {

// The fields of a row of each kind, in the order the file writes them.
constexpr std::initializer_list<const char*> kShipFields = {"Name",   "IsLocked", "Price", "Speed", "Length",
                                                            "Torque", "Weight",   "Fuel",  "Health"};
// These lists drive the check in RowReader::Has, while the Read functions below fetch the values.
// A new field has to go into both: listed but not read, it would be demanded and then ignored;
// read but not listed, a row that has it would be refused as holding an unknown field.
constexpr std::initializer_list<const char*> kLevelFields = {"Name", "IsLocked", "Reward", "TimeSeconds"};
constexpr std::initializer_list<const char*> kCargoFields = {
    "Name", "DestinationName", "JobReward", "CargoWeight", "TotalDistance", "JobTime", "IsLocked"};
constexpr std::initializer_list<const char*> kPassengerFields = {
    "Name", "DestinationName", "JobReward", "TotalPassengers", "TotalDistance", "JobTime", "IsLocked"};

// Dumping the excerpt as a JSON string adds the quotes and escapes characters such as newlines, so
// an odd name cannot break up the message.
std::string Quoted(std::string_view text) {
    return Json(TextExcerpt(text, 60)).dump();
}

std::string FieldList(std::initializer_list<const char*> fields) {
    std::string list;
    for (const char* f : fields) {
        list += (list.empty() ? "" : ", ") + std::string(f);
    }
    return list;
}

// Reads one row. The first fault ends the reading with one message naming the row and the field.
class RowReader {
public:
    // The row and the error string are held by reference and pointer, so both must outlive the
    // reader; the label is its own copy because Name extends it.
    RowReader(const Json& row, std::string label, std::string* error)
        : m_row(row), m_label(std::move(label)), m_error(error) {}

    // The row is an object holding exactly these fields.
    bool Has(std::initializer_list<const char*> fields, const char* kind) {
        // Has must succeed before any field is read: the readers below index a const row without
        // asking whether the field is there.
        if (!m_row.is_object()) {
            return Fail(std::string("must be a ") + kind + " row: an object with " + FieldList(fields) +
                        ", got " + QuoteJson(m_row));
        }
        // Unknown fields are looked for before missing ones, so a misspelt "Prise" is reported as
        // an unknown field rather than as a missing "Price".
        for (const auto& [key, value] : m_row.items()) {
            bool known = false;
            for (const char* f : fields) {
                known = known || key == f;
            }
            if (!known) {
                return Fail("unknown field " + Quoted(key) + " (a " + kind + " row has " + FieldList(fields) +
                            ")");
            }
        }
        for (const char* f : fields) {
            if (!m_row.contains(f)) {
                return Fail(std::string("no \"") + f + "\"");
            }
        }
        return true;
    }

    // The row's name, which from then on follows its number in messages: ship 2 ("Ship2").
    bool Name(std::string* out) {
        if (!Text("Name", out)) {
            return false;
        }
        // Reached only with a valid name, so a fault in the name itself is reported by the row's
        // number alone.
        m_label += " (" + Quoted(*out) + ")";
        return true;
    }

    bool Text(const char* field, std::string* out) {
        const Json& v = m_row[field];
        // The type test has to come first, because get_ref on a value that is not a string throws.
        if (!v.is_string() || v.get_ref<const std::string&>().empty()) {
            return Fail(Field(field) + " must be a name in quotes, got " + QuoteJson(v));
        }
        *out = v.get<std::string>();
        return true;
    }

    bool Flag(const char* field, bool* out) {
        const Json& v = m_row[field];
        if (!v.is_boolean()) {
            return Fail(Field(field) + " must be true or false, got " + QuoteJson(v));
        }
        *out = v.get<bool>();
        return true;
    }

    bool Count(const char* field, int* out) {
        const Json& v = m_row[field];
        // The value is compared in its own 64-bit type before it is narrowed to int, so 3000000000
        // is refused instead of wrapping. A number held as a float, even 200.0, is neither integer
        // kind and is refused too.
        const bool whole = v.is_number_unsigned() ? v.get<std::uint64_t>() <= INT_MAX
                                                  : v.is_number_integer() && v.get<std::int64_t>() >= 0 &&
                                                        v.get<std::int64_t>() <= INT_MAX;
        if (!whole) {
            return Fail(Field(field) + " must be a whole number from 0 to " + std::to_string(INT_MAX) +
                        ", got " + QuoteJson(v));
        }
        *out = v.get<int>();
        return true;
    }

    bool Fraction(const char* field, float* out) {
        const Json& v = m_row[field];
        // A value that is not a number becomes -1, so the one range test below refuses it as well.
        // The test is written as "not inside the range" so that a NaN would also fail.
        const double d = v.is_number() ? v.get<double>() : -1.0;
        if (!(d >= 0.0 && d <= 1.0)) {
            return Fail(Field(field) + " must be a number from 0 to 1, got " + QuoteJson(v));
        }
        *out = static_cast<float>(d);
        return true;
    }

    // Returns false in every case, so a reader can report and give up in one statement and the
    // caller's chain of || stops at that field.
    bool Fail(const std::string& what) {
        *m_error = m_label + ": " + what;
        return false;
    }

private:
    static std::string Field(const char* field) { return std::string("\"") + field + "\""; }

    const Json& m_row;
    std::string m_label;
    std::string* m_error;
};

// Names taken so far in one list, each with the number of its row.
class Names {
public:
    explicit Names(std::string kind) : m_kind(std::move(kind)) {}
    bool Take(const std::string& name, int number, RowReader& row) {
        // emplace leaves an existing entry alone, so on a clash `at` is the earlier row. If ships
        // 1 and 3 are both "Ship1", the message is labelled ship 3 and says the name is ship 1's
        // already.
        const auto [at, fresh] = m_taken.emplace(name, number);
        if (!fresh) {
            return row.Fail("\"Name\" is " + m_kind + " " + std::to_string(at->second) +
                            "'s already: names in a list must differ");
        }
        return true;
    }

private:
    std::string m_kind;
    std::map<std::string, int> m_taken;
};

// A list of at least one row under `key` of `holder`, or a message.
const Json* RowList(const Json& holder, const char* key, const std::string& where, const char* rows,
                    std::string* error) {
    // `where` is put before the message as it stands: empty for the top-level lists, "port 3: "
    // for a list inside a port. The pointer returned leads into `holder`, so it is good only while
    // the parsed JSON lives.
    if (!holder.contains(key)) {
        *error = where + "no \"" + key + "\" list";
        return nullptr;
    }
    const Json& list = holder[key];
    if (!list.is_array() || list.empty()) {
        *error =
            where + "\"" + key + "\" must be a list of at least one " + rows + ", got " + QuoteJson(list);
        return nullptr;
    }
    return &list;
}

// Nothing in `holder` but `keys`.
bool OnlyParts(const Json& holder, std::initializer_list<const char*> keys, const std::string& where,
               std::string* error) {
    // Checks only for parts that do not belong. Whether a required part is present is left to
    // RowList, which lets "Accent" be allowed here and still be left out.
    for (const auto& [key, value] : holder.items()) {
        bool known = false;
        for (const char* k : keys) {
            known = known || key == k;
        }
        if (!known) {
            std::string list;
            for (const char* k : keys) {
                list += (list.empty() ? "\"" : ", \"") + std::string(k) + "\"";
            }
            *error = where + "unknown part " + Quoted(key) + " (only " + list + ")";
            return false;
        }
    }
    return true;
}

bool ReadShips(const Json& list, std::vector<VehicleItem>* out, std::string* error) {
    Names names("ship");
    for (std::size_t i = 0; i < list.size(); ++i) {
        const int id = static_cast<int>(i) + 1;
        RowReader row(list[i], "ship " + std::to_string(id), error);
        VehicleItem s;
        s.Id = id;
        // The || chain stops at the first failure, and its order counts: Has makes the later
        // lookups valid, and Name fills s.Name and the label before Take compares the name. Rows
        // already pushed stay in *out on failure; ParseCatalogue drops them with its local copy.
        if (!row.Has(kShipFields, "ship") || !row.Name(&s.Name) || !names.Take(s.Name, id, row) ||
            !row.Flag("IsLocked", &s.IsLocked) || !row.Count("Price", &s.Price) ||
            !row.Fraction("Speed", &s.Speed) || !row.Fraction("Length", &s.Length) ||
            !row.Fraction("Torque", &s.Torque) || !row.Fraction("Weight", &s.Weight) ||
            !row.Fraction("Fuel", &s.Fuel) || !row.Fraction("Health", &s.Health)) {
            return false;
        }
        out->push_back(std::move(s));
    }
    return true;
}

bool ReadLevels(const Json& list, std::vector<LevelItem>* out, std::string* error) {
    Names names("parking level");
    for (std::size_t i = 0; i < list.size(); ++i) {
        const int id = static_cast<int>(i) + 1;
        RowReader row(list[i], "parking level " + std::to_string(id), error);
        LevelItem l;
        l.Id = id;
        // Reward and TimeSeconds go through Count, so 0 is accepted for both.
        if (!row.Has(kLevelFields, "parking level") || !row.Name(&l.Name) || !names.Take(l.Name, id, row) ||
            !row.Flag("IsLocked", &l.IsLocked) || !row.Count("Reward", &l.Reward) ||
            !row.Count("TimeSeconds", &l.TimeSeconds)) {
            return false;
        }
        out->push_back(std::move(l));
    }
    return true;
}

// A port's jobs of one kind; `load` is the field of the fifth column (CargoWeight or TotalPassengers).
template <class Item>
bool ReadJobs(const Json& list, const std::string& port, const char* kind,
              std::initializer_list<const char*> fields, const char* load, int Item::*loadField,
              std::vector<Item>* out, std::string* error) {
    const std::string rowKind = std::string(kind) + " job";
    // A new Names is made for each call, so a job name has to differ only within one port's list
    // of one kind; another port, or the same port's other list, may use it again.
    Names names(port + "'s " + rowKind);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const int id = static_cast<int>(i) + 1;
        RowReader row(list[i], port + ", " + rowKind + " " + std::to_string(id), error);
        Item job;
        job.Id = id;
        // `load` is the column's name in the file and `loadField` the int member it is stored in,
        // which lets one body serve both job types. IsCompleted is not read and keeps its default
        // of false.
        if (!row.Has(fields, rowKind.c_str()) || !row.Name(&job.Name) || !names.Take(job.Name, id, row) ||
            !row.Text("DestinationName", &job.DestinationName) || !row.Count("JobReward", &job.JobReward) ||
            !row.Count(load, &(job.*loadField)) || !row.Count("TotalDistance", &job.TotalDistance) ||
            !row.Count("JobTime", &job.JobTime) || !row.Flag("IsLocked", &job.IsLocked)) {
            return false;
        }
        out->push_back(std::move(job));
    }
    return true;
}

// A port's accent colour: three numbers from 0 to 1.
bool ReadAccent(const Json& entry, const std::string& port, glm::vec3* out, std::string* error) {
    // Leaving *out alone keeps the colour the Port was constructed with, which is how the default
    // accent comes about.
    if (!entry.contains("Accent")) {
        return true;
    }
    const Json& v = entry["Accent"];
    bool ok = v.is_array() && v.size() == 3;
    // `ok` is tested before each index, so a value that is not an array of three is never indexed
    // and the loop ends at the first bad component. Components before it may already be stored,
    // but ReadPorts then discards the whole port.
    for (std::size_t i = 0; ok && i < 3; ++i) {
        const double d = v[i].is_number() ? v[i].get<double>() : -1.0;
        ok = d >= 0.0 && d <= 1.0;
        if (ok) {
            (*out)[static_cast<int>(i)] = static_cast<float>(d);
        }
    }
    if (!ok) {
        *error = port + ": \"Accent\" must be [r, g, b], three numbers from 0 to 1, got " + QuoteJson(v);
    }
    return ok;
}

// Each port's name: the one destination its lists leave out of all the names the catalogue's lists
// give; "Port n" when that is not exactly one.
void NamePorts(std::vector<Catalogue::Port>* ports) {
    // Suppose all the lists together name A, B and C. A port whose cargo and passenger jobs go to
    // B and C leaves just A, and is named A. If its jobs went only to B, A and C would both be
    // left, and as the first port it would be "Port 1".
    std::set<std::string> everyName;
    for (const Catalogue::Port& p : *ports) {
        for (const CargoJobItem& job : p.Cargo) {
            everyName.insert(job.DestinationName);
        }
        for (const PassengerJobItem& job : p.Passengers) {
            everyName.insert(job.DestinationName);
        }
    }
    for (std::size_t i = 0; i < ports->size(); ++i) {
        Catalogue::Port& p = (*ports)[i];
        // Each port strikes names from its own copy, so the full set is intact for the next one.
        std::set<std::string> left = everyName;
        for (const CargoJobItem& job : p.Cargo) {
            left.erase(job.DestinationName);
        }
        for (const PassengerJobItem& job : p.Passengers) {
            left.erase(job.DestinationName);
        }
        // The size test also guards the dereference, since `left` is empty when a port sends jobs
        // to every name.
        p.Name = left.size() == 1 ? *left.begin() : "Port " + std::to_string(i + 1);
    }
}

bool ReadPorts(const Json& list, std::vector<Catalogue::Port>* out, std::string* error) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string port = "port " + std::to_string(i + 1);
        const Json& entry = list[i];
        // Tested first because the part checks below look entries up by key, which needs an
        // object.
        if (!entry.is_object()) {
            *error = port + " must be an object with \"cargo\" and \"passengers\", got " + QuoteJson(entry);
            return false;
        }
        if (!OnlyParts(entry, {"Accent", "cargo", "passengers"}, port + ": ", error)) {
            return false;
        }
        const Json* cargo = RowList(entry, "cargo", port + ": ", "cargo job", error);
        if (cargo == nullptr) {
            return false;
        }
        const Json* passengers = RowList(entry, "passengers", port + ": ", "passenger job", error);
        if (passengers == nullptr) {
            return false;
        }
        Catalogue::Port p;
        // Everything is read into a local port, so one with a fault is never added to the list.
        if (!ReadAccent(entry, port, &p.Accent, error) ||
            !ReadJobs(*cargo, port, "cargo", kCargoFields, "CargoWeight", &CargoJobItem::CargoWeight,
                      &p.Cargo, error) ||
            !ReadJobs(*passengers, port, "passenger", kPassengerFields, "TotalPassengers",
                      &PassengerJobItem::TotalPassengers, &p.Passengers, error)) {
            return false;
        }
        out->push_back(std::move(p));
    }
    // Has to wait for the loop to end: a port's own name is found in other ports' lists, which may
    // come later in the file.
    NamePorts(out);
    return true;
}

}  // namespace

bool ParseCatalogue(std::string_view text, const std::string& source, Catalogue* out, std::string* error) {
    Json j;
    std::string why;
    if (!ParseSceneText(text, &j, &why)) {
        *error = source + " is not valid JSON (" + why + ")";
        return false;
    }
    std::string what;
    // The helpers below write to `what`, not to *error, and this puts the source in front once.
    // Each return that follows a helper's failure goes through it.
    auto fail = [&] {
        *error = source + ": " + what;
        return false;
    };
    if (!j.is_object()) {
        what = "must be an object with \"ships\", \"levels\" and \"ports\", got " + QuoteJson(j);
        return fail();
    }
    if (!OnlyParts(j, {"ships", "levels", "ports"}, "", &what)) {
        return fail();
    }
    const Json* ships = RowList(j, "ships", "", "ship", &what);
    // Each list is looked for only if the one before was found, so `what` keeps the first message
    // and a null `ports` stands for any of the three missing or malformed.
    const Json* levels = ships != nullptr ? RowList(j, "levels", "", "parking level", &what) : nullptr;
    const Json* ports = levels != nullptr ? RowList(j, "ports", "", "port", &what) : nullptr;
    if (ports == nullptr) {
        return fail();
    }
    // Filled apart from *out and moved there only when all three lists have been read, which is
    // what leaves the caller's catalogue as it was after a failure.
    Catalogue read;
    if (!ReadShips(*ships, &read.Ships, &what) || !ReadLevels(*levels, &read.Levels, &what) ||
        !ReadPorts(*ports, &read.Ports, &what)) {
        return fail();
    }
    *out = std::move(read);
    return true;
}

}  // namespace qs
