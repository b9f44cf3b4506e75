/*
 * Turns a scene's JSON file, and the template files it names, into a Scene full of objects and
 * components. The work goes in two passes per file: the first builds the hierarchy, sets plain
 * properties and queues component fields, and the second converts the queued JSON values and sets
 * them, so a field may refer to something written further down. A template is loaded the first
 * time it is copied or referred to, and goes through both passes before the load that asked for it
 * carries on. Any problem is thrown as an error carrying file and JSON path, which the entry
 * points turn into a null scene and a message. The scene comes back not yet activated. Parsed
 * documents can be kept between loads in a process-wide store guarded by a mutex.
 */
#include "platform/engine/core/SceneLoader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/core/JsonText.h"
#include "platform/engine/core/Math.h"

namespace sky {

namespace {

using json = nlohmann::json;

// Thrown for anything wrong in a file. It does not derive from std::exception, so loadFile catches
// it separately, and templateRoot can add context to these errors while others pass through
// untouched.
struct LoadError {
    std::string message;
};

// The last files read and what they parsed to, in the order they were read (SceneLoader::keepParsed).
struct ParsedFile {
    // The full text is kept beside the document because it is what decides whether the file has
    // changed; no timestamp is consulted.
    std::string path, text;
    // Shared, so a loader still reading a document keeps it alive after the store has replaced or
    // dropped its entry.
    std::shared_ptr<const json> doc;
};
struct ParsedFiles {
    std::mutex mutex;
    // The most documents to keep. It starts at 0, so nothing is stored until
    // SceneLoader::keepParsed gives it room.
    size_t room = 0;
    std::vector<ParsedFile> files;
};
// One store for every loader in the process, made on first use. Lock its mutex before touching
// room or files.
ParsedFiles& parsedFiles() {
    static ParsedFiles p;
    return p;
}

std::string jsonType(const json& j) {
    return jsontext::typeName(j);
}

// What is gathered while one file is being built. Each template file gets a File of its own, so
// its ids and queued fields never mix with those of the file that asked for it.
struct File {
    explicit File(std::string p) : path(std::move(p)) {}
    std::string path;  // as shown in messages
    // Ids seen so far in this file. std::less<> lets reference() look one up by string_view,
    // without building a string for the part after '#'.
    std::map<std::string, Ref, std::less<>> ids;
    // One component field waiting for resolve(). The value points into the parsed JSON, which must
    // therefore outlive the queue; where is the JSON path to show if the value is refused.
    struct Pending {
        Component* comp;
        const FieldInfo* field;
        const json* value;
        std::string where;
    };
    std::vector<Pending> pending;
};

// Does one load. It remembers the templates already built in this scene and the chain of those
// still loading, so use a new one for each scene. After an error it is left as it stood, loading_
// included, and is thrown away with the scene.
class Loader {
  public:
    Loader(Scene& scene, std::string scenesDir) : scene_(scene), dir_(std::move(scenesDir)) {}

    void loadScene(const std::string& path) {
        File f{path};
        // Held until the function returns because f.pending points into this document.
        const std::shared_ptr<const json> doc = readJson(path);
        const json& root = *doc;
        if (!root.is_object()) fail(f, "", "the file must hold a JSON object");
        for (auto& [k, v] : root.items()) {
            // A misspelt key is an error rather than silently ignored. "name" is accepted but not
            // read here: loadFile names the scene after the file's stem.
            if (k != "name" && k != "objects") fail(f, "/" + k, "unknown key '" + k + "'");
            (void)v;
        }
        if (root.contains("objects")) {
            const json& objs = root["objects"];
            if (!objs.is_array()) fail(f, "/objects", "expected an array, found " + jsonType(objs));
            for (size_t i = 0; i < objs.size(); ++i)
                buildObject(f, objs[i], "/objects/" + std::to_string(i), nullptr, false);
        }
        // Runs only once every object exists, so object 0 can refer to the id of object 5.
        resolve(f);
        // Only the scene file's own ids reach the scene. Those in template files serve references
        // within their file and are then dropped.
        for (auto& [id, ref] : f.ids) scene_.setId(id, ref);
    }

  private:
    // Throws a message of the form "file: /objects/3/layer: reason"; an empty where, meaning the
    // file's root, shows as "/". Callers rely on it not returning and use the checked value
    // straight afterwards.
    [[noreturn]] void fail(const File& f, const std::string& where, const std::string& why) {
        throw LoadError{f.path + ": " + (where.empty() ? "/" : where) + ": " + why};
    }

    // A kept file read again unchanged is not parsed again.
    std::shared_ptr<const json> readJson(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw LoadError{path + ": cannot be read"};
        std::stringstream ss;
        ss << in.rdbuf();
        std::string text = ss.str();
        ParsedFiles& cache = parsedFiles();
        // Held through the parse as well as the lookup, so loads on different threads take turns
        // here.
        const std::lock_guard<std::mutex> lock(cache.mutex);
        auto it = std::find_if(cache.files.begin(), cache.files.end(),
                               [&](const ParsedFile& p) { return p.path == path; });
        // The file is read from disk each time, and only the parse is saved. Equal text gives back
        // the same shared document, which is const because several loads may be using it.
        if (it != cache.files.end() && it->text == text) return it->doc;
        auto j = std::make_shared<json>();
        std::string error;
        // Parsing goes into a fresh document, so a file that fails to parse leaves the entry kept
        // for it as it was.
        if (!jsontext::parse(text, *j, error)) throw LoadError{path + ": " + error};
        if (cache.room == 0) return j;
        // A new path pushes out the oldest entries until one place is free: with room 2 and files
        // A and B kept, reading C drops A. A path already kept is updated in place and does not
        // move to the back. The erase may invalidate the iterator, which is why it is taken again
        // from insert.
        if (it == cache.files.end()) {
            while (cache.files.size() >= cache.room) cache.files.erase(cache.files.begin());
            it = cache.files.insert(cache.files.end(), ParsedFile{path, {}, {}});
        }
        it->text = std::move(text);
        it->doc = j;
        return j;
    }

    // Checks the shape first, then converts each number with its own path, so an out-of-range y is
    // reported at ".../position/1".
    static Vec3 vec3(const File& f, const json& j, const std::string& where, Loader& self) {
        if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number())
            self.fail(f, where, "expected [x, y, z], found " + jsonType(j));
        return {self.toFloat(f, j[0], where + "/0"), self.toFloat(f, j[1], where + "/1"),
                self.toFloat(f, j[2], where + "/2")};
    }

    // A double beyond a float's range has no float to become.
    float toFloat(const File& f, const json& j, const std::string& where) {
        const double d = j.get<double>();
        // Written as a negated <= so that a NaN, for which every comparison is false, is refused
        // too. For example 1e39 is a fine double but lies above the float limit of about 3.4e38.
        if (!(std::abs(d) <= double(std::numeric_limits<float>::max())))
            fail(f, where, "number " + j.dump() + " out of range");
        return static_cast<float>(d);
    }

    // Records the id for "#id" references within the same file. Objects and components share one
    // set of names, so an object and a component cannot both be "door".
    void addId(File& f, const json& obj, const std::string& where, Ref ref) {
        if (!obj.contains("id")) return;
        const json& id = obj["id"];
        if (!id.is_string() || id.get<std::string>().empty())
            fail(f, where + "/id", "expected a non-empty string, found " + jsonType(id));
        if (!f.ids.emplace(id.get<std::string>(), ref).second)
            fail(f, where + "/id", "duplicate id '" + id.get<std::string>() + "'");
    }

    // Sets only the keys that are present. That lets it serve new objects, template copies and
    // overrides alike: what a copy does not mention keeps the template's value.
    void applyCommon(File& f, const json& j, const std::string& where, Object& o) {
        if (j.contains("name")) {
            if (!j["name"].is_string())
                fail(f, where + "/name", "expected a string, found " + jsonType(j["name"]));
            o.setName(j["name"].get<std::string>());
        }
        if (j.contains("tag")) {
            if (!j["tag"].is_string())
                fail(f, where + "/tag", "expected a string, found " + jsonType(j["tag"]));
            o.setTag(j["tag"].get<std::string>());
        }
        if (j.contains("layer")) {
            const json& l = j["layer"];
            // An unsigned number too large for int64_t turns negative in the conversion, so the
            // check against 0 refuses it as well.
            if (!l.is_number_integer() || l.get<int64_t>() < 0 || l.get<int64_t>() > 31)
                fail(f, where + "/layer", "expected an integer 0 to 31");
            o.setLayer(l.get<int>());
        }
        if (j.contains("active")) {
            if (!j["active"].is_boolean())
                fail(f, where + "/active", "expected true or false, found " + jsonType(j["active"]));
            o.setActive(j["active"].get<bool>());
        }
        if (j.contains("position")) o.setLocalPosition(vec3(f, j["position"], where + "/position", *this));
        if (j.contains("rotation")) o.setLocalEulerAngles(vec3(f, j["rotation"], where + "/rotation", *this));
        if (j.contains("scale")) o.setLocalScale(vec3(f, j["scale"], where + "/scale", *this));
    }

    // Builds one object and, by recursion, its children, and returns it. The order matters: the
    // object exists first, then its properties and id, then its components, then its children,
    // which need it as their parent. asTemplate is handed down so that a template's descendants
    // stay outside the running scene too.
    Object* buildObject(File& f, const json& j, const std::string& where, Object* parent, bool asTemplate) {
        if (!j.is_object()) fail(f, where, "expected an object, found " + jsonType(j));
        // One call per level of children: a limit keeps a hostile file from running the stack out.
        if (depth_ >= kMaxNesting)
            fail(f, where, "objects nested deeper than " + std::to_string(kMaxNesting) + " levels");
        // Counts the level down again however the function is left, by return or by exception.
        // depth_ belongs to the Loader, so a template loaded from inside an object goes on
        // counting from that object's level instead of starting at 0.
        struct Deeper {
            int& d;
            explicit Deeper(int& v) : d(++v) {}
            ~Deeper() { --d; }
        } deeper(depth_);
        static const char* const kKeys[] = {"name",       "id",       "tag",      "layer",
                                            "active",     "position", "rotation", "scale",
                                            "components", "children", "template", "overrides"};
        for (const auto& item : j.items()) {
            // A named key, not a structured binding: lambdas below capture it.
            const std::string& k = item.key();
            if (std::find_if(std::begin(kKeys), std::end(kKeys), [&](const char* s) { return k == s; }) ==
                std::end(kKeys))
                fail(f, where + "/" + k, "unknown key '" + k + "'");
        }

        Object* o = nullptr;
        if (j.contains("template")) {
            const json& t = j["template"];
            if (!t.is_string())
                fail(f, where + "/template", "expected a template name, found " + jsonType(t));
            // Asking for it as a copy refuses a template that is still loading. One that comes
            // back has its components, children and fields complete, so the copy misses nothing.
            Object* tmpl = templateRoot(f, t.get<std::string>(), where + "/template", true);
            o = scene_.instantiate(*tmpl, {}, {}, parent, asTemplate);
            // The copy first takes the template's name; a "name" key in the entry then replaces it
            // in applyCommon.
            o->setName(tmpl->name());
            applyCommon(f, j, where, *o);
            addId(f, j, where, o->ref());
            // The copy's own settings, then what it adds: its components and children come after the
            // template's, so an override names only what the template itself holds.
            if (j.contains("overrides")) applyOverrides(f, j["overrides"], where + "/overrides", *o);
        } else {
            if (j.contains("overrides"))
                fail(f, where + "/overrides", "only a template copy takes overrides");
            o = asTemplate ? scene_.createTemplate("Object", parent) : scene_.createObject("Object", parent);
            applyCommon(f, j, where, *o);
            addId(f, j, where, o->ref());
        }

        if (j.contains("components")) {
            const json& comps = j["components"];
            if (!comps.is_array())
                fail(f, where + "/components", "expected an array, found " + jsonType(comps));
            // Components keep the order of the array, which is also the order "index" counts in
            // when an override picks among several.
            for (size_t i = 0; i < comps.size(); ++i)
                buildComponent(f, comps[i], where + "/components/" + std::to_string(i), *o);
        }
        if (j.contains("children")) {
            const json& kids = j["children"];
            if (!kids.is_array()) fail(f, where + "/children", "expected an array, found " + jsonType(kids));
            for (size_t i = 0; i < kids.size(); ++i)
                buildObject(f, kids[i], where + "/children/" + std::to_string(i), o, asTemplate);
        }
        return o;
    }

    // A copy's overrides, each {"object": "Child/Grandchild" (its root when left out), the object's own
    // keys (name, tag, layer, active, position, rotation, scale), and "class" (with "index" among several
    // of that class on the object) with "enabled" and "fields" for one of its components}. Fields are
    // read as a component's are: references name ids of the file the copy is written in.
    void applyOverrides(File& f, const json& list, const std::string& where, Object& copy) {
        if (!list.is_array()) fail(f, where, "expected an array, found " + jsonType(list));
        static const char* const kKeys[] = {"object", "class", "index",  "enabled",  "fields",   "name",
                                            "tag",    "layer", "active", "position", "rotation", "scale"};
        // Entries are applied in list order, and their fields are queued in that order too, so
        // when two entries set the same property or field the later one wins.
        for (size_t i = 0; i < list.size(); ++i) {
            const json& e = list[i];
            const std::string at = where + "/" + std::to_string(i);
            if (!e.is_object()) fail(f, at, "expected an object, found " + jsonType(e));
            for (const auto& item : e.items()) {
                const std::string& k = item.key();
                if (std::find_if(std::begin(kKeys), std::end(kKeys), [&](const char* s) { return k == s; }) ==
                    std::end(kKeys))
                    fail(f, at + "/" + k, "unknown key '" + k + "'");
            }
            Object* target = &copy;
            if (e.contains("object")) {
                const json& p = e["object"];
                if (!p.is_string()) fail(f, at + "/object", "expected a child path, found " + jsonType(p));
                const std::string path = p.get<std::string>();
                // The path is relative to the copy's root. An empty path, like a missing "object",
                // leaves the root as the target.
                if (!path.empty()) target = copy.findChild(path);
                if (!target)
                    fail(f, at + "/object", "the copy of '" + copy.name() + "' has no child '" + path + "'");
            }
            // The object's own keys apply whether or not a class is named, so one entry can move a
            // child and also set up one of its components.
            applyCommon(f, e, at, *target);
            if (!e.contains("class")) {
                if (e.contains("index") || e.contains("enabled") || e.contains("fields"))
                    fail(f, at, "'index', 'enabled' and 'fields' need a 'class'");
                continue;
            }
            Component* c = overriddenComponent(f, e, at, *target);
            if (e.contains("enabled")) {
                if (!e["enabled"].is_boolean()) fail(f, at + "/enabled", "expected true or false");
                c->setEnabled(e["enabled"].get<bool>());
            }
            // Fields are looked up in the component's actual class, not the one named in the
            // entry, so an entry that names a base class can still set fields of the derived one.
            if (e.contains("fields")) readFields(f, e["fields"], at + "/fields", *c, c->cls());
        }
    }

    // Finds the one component an override means. It gathers the target's components that are of
    // the named class or derive from it, in component order. One match needs no index; several
    // without an index is an error, since picking the first would hide a mistake.
    Component* overriddenComponent(File& f, const json& e, const std::string& at, Object& target) {
        const json& cj = e["class"];
        if (!cj.is_string()) fail(f, at + "/class", "expected a class name, found " + jsonType(cj));
        const std::string cls = cj.get<std::string>();
        const ClassInfo* info = ClassInfo::find(cls);
        if (!info) fail(f, at + "/class", "unknown class '" + cls + "'");
        std::vector<Component*> found;
        for (const auto& c : target.components())
            if (c->cls().isA(*info)) found.push_back(c.get());
        const std::string on = "'" + target.name() + "'";
        if (found.empty()) fail(f, at + "/class", on + " has no " + cls);
        if (!e.contains("index")) {
            if (found.size() > 1)
                fail(f, at + "/class",
                     on + " has " + std::to_string(found.size()) + " of " + cls + "; \"index\" says which");
            return found[0];
        }
        const json& ij = e["index"];
        // The sign is tested before the value is read as unsigned, where -1 would become a huge
        // number. With two matches, 0 and 1 are accepted and 2 is refused.
        if (!ij.is_number_integer() || ij.get<int64_t>() < 0 || ij.get<uint64_t>() >= found.size())
            fail(f, at + "/index",
                 "expected an integer 0 to " + std::to_string(found.size() - 1) + " (" + on + " has " +
                     std::to_string(found.size()) + " of " + cls + ")");
        return found[ij.get<size_t>()];
    }

    // Checks names at once but only queues the values, since a reference may name an object not
    // built yet. The queue keeps pointers to the component and into the JSON, so both must stay
    // put until resolve().
    void readFields(File& f, const json& fields, const std::string& where, Component& c,
                    const ClassInfo& info) {
        if (!fields.is_object()) fail(f, where, "expected an object, found " + jsonType(fields));
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            const FieldInfo* fi = info.field(it.key());
            std::string fw = where + "/" + it.key();
            if (!fi) fail(f, fw, "unknown field '" + it.key() + "' of " + info.name);
            // Whether a component is enabled is set directly while building, so it has one place
            // in the file rather than a second, later one among the queued fields.
            if (fi->name == "enabled") fail(f, fw, "'enabled' belongs beside 'fields'");
            f.pending.push_back({&c, fi, &it.value(), fw});
        }
    }

    void buildComponent(File& f, const json& j, const std::string& where, Object& o) {
        if (!j.is_object()) fail(f, where, "expected an object, found " + jsonType(j));
        for (const auto& item : j.items()) {
            // A named key, not a structured binding: lambdas below capture it.
            const std::string& k = item.key();
            if (k != "class" && k != "id" && k != "enabled" && k != "fields")
                fail(f, where + "/" + k, "unknown key '" + k + "'");
        }
        if (!j.contains("class") || !j["class"].is_string())
            fail(f, where + "/class", "expected a class name");
        const std::string cls = j["class"].get<std::string>();
        const ClassInfo* info = ClassInfo::find(cls);
        if (!info) fail(f, where + "/class", "unknown class '" + cls + "'");
        // A class can be registered without a create function. Such a class can be named in an
        // override to find derived components, but not built by itself.
        if (!info->create) fail(f, where + "/class", "class '" + cls + "' cannot be created");
        Component* c = o.addComponent(*info);
        addId(f, j, where, c->ref());
        if (j.contains("enabled")) {
            if (!j["enabled"].is_boolean()) fail(f, where + "/enabled", "expected true or false");
            c->setEnabled(j["enabled"].get<bool>());
        }
        if (j.contains("fields")) readFields(f, j["fields"], where + "/fields", *c, *info);
    }

    // Returns the root of the named template, loading its file on first use and handing out the
    // same root for the rest of this load. asCopy tells a "template" key, which needs the finished
    // template, from an "@Name" field, which needs only the root to point at. Two templates may
    // therefore refer to each other through fields, but not copy each other.
    Object* templateRoot(File& f, const std::string& name, const std::string& where, bool asCopy) {
        const auto it = templates_.find(name);
        // A template being built is registered only once its root exists, so a root that copies a template
        // still loading (itself, or one that copies it back) is a cycle whether or not it is registered yet.
        const bool loading = std::find(loading_.begin(), loading_.end(), name) != loading_.end();
        // A field may point at a template still loading once its root is registered. A copy may
        // not, as it would be taken from a half-built hierarchy. If A copies B and B copies A, the
        // message reads "A -> B -> A".
        if (loading && (asCopy || it == templates_.end())) {
            std::string chain;
            for (auto& n : loading_) chain += n + " -> ";
            fail(f, where, "template cycle: " + chain + name);
        }
        if (it != templates_.end()) return it->second;
        // The name becomes part of a file path, so separators and a leading dot are refused before
        // the path is put together.
        if (name.empty() || name.find_first_of("/\\") != std::string::npos || name.front() == '.')
            fail(f, where, "bad template name '" + name + "'");
        // loading_ holds the templates open at this moment, so 16 may be nested and the 17th is
        // refused. Templates loaded one after another do not add up.
        if (loading_.size() >= kMaxTemplateChain)
            fail(
                f, where,
                "templates nested deeper than " + std::to_string(kMaxTemplateChain) + " (at '" + name + "')");
        std::string path = dir_ + "/templates/" + name + ".json";
        std::error_code ec;
        if (!std::filesystem::exists(path, ec))
            fail(f, where,
                 "no template '" + name + "' (" + path + (ec ? ": " + ec.message() : std::string()) + ")");
        loading_.push_back(name);
        File tf{path};
        Object* o = nullptr;
        try {
            // The temporary shared pointer from readJson lives until this statement ends, which
            // covers the build and its resolve(), the last user of pointers into the document.
            o = buildTemplateFile(tf, *readJson(path), name);
        } catch (const LoadError& e) {
            // Say where the template was asked for as well as what is wrong inside it.
            throw LoadError{f.path + ": " + where + ": in template '" + name + "': " + e.message};
        }
        loading_.pop_back();
        return o;
    }

    // Handles the two kinds of template file: one whose root copies another template, and one that
    // describes its root in full. Both register the root before resolving fields, so that a field
    // inside can refer to its own template by "@Name".
    Object* buildTemplateFile(File& tf, const json& root, const std::string& name) {
        if (!root.is_object()) fail(tf, "", "a template file holds one object");
        if (root.contains("template")) {
            // The root exists only once buildObject returns, so it can be registered no earlier.
            // This path takes buildObject's keys, so "overrides" is allowed here and "pooled" is
            // not.
            Object* o = buildObject(tf, root, "", nullptr, true);
            templates_[name] = o;
            resolve(tf);
            return o;
        }
        Object* o = scene_.createTemplate(name);
        templates_[name] = o;
        // The queued fields point into this copy, not into root, so it has to stay in scope until
        // resolve() has run.
        json body = root;
        buildInto(tf, body, *o);
        resolve(tf);
        return o;
    }

    // Fills in a template root that already exists. It mirrors buildObject without creating the
    // object, accepts "pooled" on the root alone, and uses an empty path prefix because the root
    // is the whole file.
    void buildInto(File& f, const json& j, Object& o) {
        static const char* const kKeys[] = {"name",       "id",       "tag",      "layer",
                                            "active",     "position", "rotation", "scale",
                                            "components", "children", "pooled"};
        for (const auto& item : j.items()) {
            // A named key, not a structured binding: lambdas below capture it.
            const std::string& k = item.key();
            if (std::find_if(std::begin(kKeys), std::end(kKeys), [&](const char* s) { return k == s; }) ==
                std::end(kKeys))
                fail(f, "/" + k, "unknown key '" + k + "'");
        }
        applyCommon(f, j, "", o);
        if (j.contains("pooled")) {  // destroyed copies are kept for the next spawns
            if (!j["pooled"].is_boolean())
                fail(f, "/pooled", "expected true or false, found " + jsonType(j["pooled"]));
            o.setPooled(j["pooled"].get<bool>());
        }
        addId(f, j, "", o.ref());
        if (j.contains("components")) {
            const json& comps = j["components"];
            if (!comps.is_array()) fail(f, "/components", "expected an array, found " + jsonType(comps));
            for (size_t i = 0; i < comps.size(); ++i)
                buildComponent(f, comps[i], "/components/" + std::to_string(i), o);
        }
        if (j.contains("children")) {
            const json& kids = j["children"];
            if (!kids.is_array()) fail(f, "/children", "expected an array, found " + jsonType(kids));
            for (size_t i = 0; i < kids.size(); ++i)
                buildObject(f, kids[i], "/children/" + std::to_string(i), &o, true);
        }
    }

    // Converts JSON to the Value the field's type asks for, and refuses anything else with its
    // exact path. Lists recurse into their element type, so a bad number in a list of vectors is
    // reported at, say, ".../points/2/0".
    Value toValue(File& f, const TypeDesc& t, const json& j, const std::string& where) {
        using K = TypeDesc::Kind;
        // It never returns, because fail throws; the lines after each check count on the type
        // being right.
        auto wrong = [&](const std::string& want) {
            fail(f, where, "expected " + want + ", found " + jsonType(j));
        };
        auto vec = [&](size_t n) -> std::vector<float> {
            if (!j.is_array() || j.size() != n ||
                !std::all_of(j.begin(), j.end(), [](auto& e) { return e.is_number(); }))
                wrong("an array of " + std::to_string(n) + " numbers");
            std::vector<float> v;
            for (size_t i = 0; i < n; ++i) v.push_back(toFloat(f, j[i], where + "/" + std::to_string(i)));
            return v;
        };
        switch (t.kind) {
            case K::Bool:
                if (!j.is_boolean()) wrong("true or false");
                return Value(j.get<bool>());
            case K::Int:
                if (!j.is_number_integer() && !j.is_number_unsigned()) wrong("an integer");
                // A number above the int64_t maximum, such as 9223372036854775808, would wrap to a
                // negative value in the conversion below, so it is refused first. A number written
                // with a fraction, even 1.0, is not an integer here.
                if (j.is_number_unsigned() && j.get<uint64_t>() > uint64_t(INT64_MAX))
                    wrong("an integer in range");
                return Value(j.get<int64_t>());
            case K::Float:
                if (!j.is_number()) wrong("a number");
                return Value(j.get<double>());
            case K::String:
                if (!j.is_string()) wrong("a string");
                return Value(j.get<std::string>());
            case K::Vec2: {
                auto v = vec(2);
                return Value(Vec2(v[0], v[1]));
            }
            case K::Vec3:
            // A rotation is written as three numbers and passed on as a Vec3, like the "rotation"
            // key of an object; a four-number quaternion is refused.
            case K::Quat: {
                auto v = vec(3);
                return Value(Vec3(v[0], v[1], v[2]));
            }
            case K::Vec4: {
                auto v = vec(4);
                return Value(Vec4(v[0], v[1], v[2], v[3]));
            }
            case K::Object:
            case K::Component: {
                // Null is a valid reference meaning nothing, and becomes an empty Value. A missing
                // field is different: it is never queued and keeps its present value.
                if (j.is_null()) return Value();
                if (!j.is_string()) wrong("a reference (\"#id\", \"/Path\", \"@Template\" or null)");
                return Value(reference(f, j.get<std::string>(), where));
            }
            case K::List: {
                if (!j.is_array()) wrong("an array");
                Value::List l;
                for (size_t i = 0; i < j.size(); ++i)
                    l.push_back(toValue(f, *t.elem, j[i], where + "/" + std::to_string(i)));
                return Value(std::move(l));
            }
        }
        fail(f, where, "expected a value");
    }

    // The first character picks where to look: '#' among this file's ids, '@' among templates,
    // loading one if need be, and '/' by path in the scene. A lone "#", "@" or "/" names nothing
    // and falls through to the error at the end.
    Ref reference(File& f, const std::string& s, const std::string& where) {
        if (s.size() > 1 && s[0] == '#') {
            auto it = f.ids.find(std::string_view(s).substr(1));
            if (it == f.ids.end()) fail(f, where, "dangling reference '" + s + "': no such id in this file");
            return it->second;
        }
        // Gives the template itself, not a copy of it, which is what a field meant for later
        // spawning holds.
        if (s.size() > 1 && s[0] == '@') return templateRoot(f, s.substr(1), where, false)->ref();
        if (s.size() > 1 && s[0] == '/') {
            // Inactive objects count as well. The search sees the scene as built so far, so a path
            // used in a template file can find only objects created before that template was
            // loaded.
            Object* o = scene_.find(s, true);
            if (!o) fail(f, where, "dangling reference '" + s + "': no object at that path");
            return o->ref();
        }
        fail(f, where, "bad reference '" + s + "' (expected \"#id\", \"/Path\" or \"@Template\")");
    }

    // The second pass: converts and sets the queued fields in the order they were read. Converting
    // an "@Name" may load another template in the middle of the loop; that load queues into its
    // own File, so this list does not change while it is being walked.
    void resolve(File& f) {
        std::string err;
        for (auto& p : f.pending) {
            Value v = toValue(f, *p.field->type, *p.value, p.where);
            if (!p.field->set(p.comp, v, err)) fail(f, p.where, err);
        }
        f.pending.clear();
    }

    static constexpr int kMaxNesting = 64;
    static constexpr size_t kMaxTemplateChain = 16;

    Scene& scene_;
    std::string dir_;
    int depth_ = 0;
    std::map<std::string, Object*, std::less<>> templates_;
    // Names of the templates being loaded, outermost first. It serves to detect cycles, to limit
    // nesting and to print the chain.
    std::vector<std::string> loading_;
};

}  // namespace

// Loads a scene from an explicit path, with templates taken from scenesDir/templates. On failure
// it fills error and returns null, and the half-built scene is released without running hooks. On
// success error is left untouched, so test the pointer rather than the string.
std::unique_ptr<Scene> SceneLoader::loadFile(const std::string& file, const std::string& scenesDir,
                                             std::string& error) {
    std::string name = std::filesystem::path(file).stem().string();
    auto scene = std::make_unique<Scene>(name);
    try {
        Loader(*scene, scenesDir).loadScene(file);
    } catch (const LoadError& e) {
        error = e.message;
        return nullptr;
    } catch (const std::exception& e) {
        // Nothing a file holds should get here; if it does, the file is still refused with its name.
        error = file + ": " + e.what();
        return nullptr;
    }
    return scene;
}

// Sets how many parsed files to keep from now on and drops the oldest beyond that at once. 0
// empties the store and turns it off; loads already under way keep the documents they hold.
void SceneLoader::keepParsed(size_t files) {
    ParsedFiles& cache = parsedFiles();
    const std::lock_guard<std::mutex> lock(cache.mutex);
    cache.room = files;
    while (cache.files.size() > files) cache.files.erase(cache.files.begin());
}

// Loads a scene by plain name: "level1" becomes scenesDir/level1.json. Names with a separator or a
// leading dot are refused, so use loadFile for any other path.
std::unique_ptr<Scene> SceneLoader::load(const std::string& scenesDir, const std::string& sceneName,
                                         std::string& error) {
    if (sceneName.empty() || sceneName.find_first_of("/\\") != std::string::npos ||
        sceneName.front() == '.') {
        error = "bad scene name '" + sceneName + "'";
        return nullptr;
    }
    std::string path = scenesDir + "/" + sceneName + ".json";
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        // When the check itself failed, for instance for lack of permission, the system's reason
        // is added, which tells that apart from a file that is simply absent.
        error = "no scene '" + sceneName + "' (" + path + (ec ? ": " + ec.message() : std::string()) + ")";
        return nullptr;
    }
    return loadFile(path, scenesDir, error);
}

}  // namespace sky
