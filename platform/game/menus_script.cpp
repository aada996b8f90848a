// The script variables of the interface's menus, the interface's message
// queue and photo mode's character list.

#include "Menus.h"

#include "Game.h"
#include "Ui.h"

#include "RE/BSFixedString.h"

#include <deque>
#include <map>

namespace game::menus {

namespace {

using RE::Scaleform::GFx::ASMovieRootBase;
using RE::Scaleform::GFx::Movie;
using Value = RE::Scaleform::GFx::Value;

constexpr std::uint64_t kReleaseManagedId = RE::Scaleform::GFx::kValueReleaseManagedId;

// The virtual tables of the objects photo mode lists (characters of every
// kind the game shows there).
constexpr std::uint64_t kPhotoModeTableIds[] = {
    423202, 423204, 423206, 423208, 423210, 423212, 423214, 423216, 423218, 423220, 423222, 423224, 423226, 423228,
    423230, 423232, 423234, 423236, 423238, 423240, 423242, 423244, 423246, 423248, 423250, 423252, 423254, 423256,
    423258, 423260, 423262, 423276, 423278, 423280, 423282, 423284, 423286, 423288, 423290, 423292, 423294, 423296,
    422630, 422632, 422634, 422636, 422638, 422640, 422642, 422644, 422646, 422648, 422650, 422652, 422654, 422656,
    422658, 422660, 422662, 422664, 422666, 422668, 422670, 422680, 422682, 422684, 422686, 422688};

// Ties a movie root to its menu. The slots below receive a plain ASMovieRootBase pointer and cast
// it to Root, so this virtual table belongs only on roots made as Root, as MovieOf does.
struct Root : ASMovieRootBase {
    const std::string* menuName;
};

// Entries stand 64 bytes apart and begin with the object's pointer; SetPhotoModeList writes them
// that way.
struct PhotoModeList {
    std::int32_t count;
    std::int32_t pad04;
    void* entries;
};

struct State {
    std::map<std::string, Movie*> movies;
    // Keyed by menu name, then by the variable's full path.
    std::map<std::string, std::map<std::string, Variable>> variables;
    // Texts handed out stay where they are for the movie's lifetime.
    std::deque<std::string> texts;
    // A deque, like texts, because emplace_back leaves its elements where they are. In a vector,
    // growth would move short strings that hold their characters inline, and pointers already
    // handed out would dangle.
    std::deque<std::u16string> wideTexts;
    // Managed string nodes whose count has not yet dropped to 0: NewNode adds one, ReleaseManaged
    // takes one off.
    int outstanding = 0;
};

State& S() {
    static State state;
    return state;
}

// The node starts with one reference, which the receiver gives back through ReleaseManaged. It
// stores the pointer and not a copy, so text must be null or come from Keep. Callers hold
// WorldMutex, since the counter is shared.
Value::StringNode* NewNode(const char* text) {
    auto* node = New<Value::StringNode>();
    node->text = text;
    node->refCount = 1;
    ++S().outstanding;
    return node;
}

const char* Keep(const std::string& text) {
    return S().texts.emplace_back(text).c_str();
}

// Turns a stored variable into the value a caller reads. The payload is zeroed first, so kinds
// without a case and null texts come out as 0. The type keeps its managed bit, while the switch
// masks it off so that both sorts of string share one case.
void Fill(Root* root, const Variable& v, Value* out) {
    out->objectInterface = nullptr;
    out->type = v.kind;
    out->value.raw = 0;
    switch (v.kind & Value::kTypeMask) {
    case Value::kBoolean:
        out->value.boolean = v.boolean;
        break;
    case Value::kInt:
        out->value.int32 = v.int32;
        break;
    case Value::kUInt:
        out->value.uint32 = v.uint32;
        break;
    case Value::kNumber:
        out->value.number = v.number;
        break;
    case Value::kString:
        // A managed string has two ways to be null: nullNode leaves the payload itself null,
        // nullText gives a node whose text is null. Each read makes a new node, so each read needs
        // its own release.
        if ((v.kind & Value::kManagedBit) != 0) {
            out->objectInterface = root;
            if (!v.nullNode) {
                out->value.managedString = NewNode(v.nullText ? nullptr : Keep(v.text));
            }
        } else if (!v.nullText) {
            out->value.string = Keep(v.text);
        }
        break;
    case Value::kStringW:
        if (!v.nullText) {
            out->value.wideString = S().wideTexts.emplace_back(v.wide).c_str();
        }
        break;
    case Value::kObject:
    case Value::kArray:
    case Value::kDisplayObject:
        // Objects, arrays and display objects carry the root's address as payload, so their
        // pointer is not null; no members come with it.
        out->value.data = root;
        break;
    default:
        break;
    }
}

// The call is recorded even when it fails. On a null path, an unknown path or a null out it
// returns false and writes nothing.
bool GetVariableSlot(ASMovieRootBase* base, Value* out, const char* path) {
    auto* root = static_cast<Root*>(base);
    Record(kGetVariableRecordId, {Arg(root), Arg(out), Arg(path)});
    std::lock_guard lock(WorldMutex());
    auto& vars = S().variables[*root->menuName];
    // A null path must not reach find, which would build a std::string from it.
    const auto it = path != nullptr ? vars.find(path) : vars.end();
    if (it == vars.end() || out == nullptr) {
        return false;
    }
    Fill(root, it->second, out);
    return true;
}

// Null text becomes an empty string, so the node's text is not null here. The node counts as
// outstanding until it is released.
void CreateStringSlot(ASMovieRootBase* root, Value* out, const char* text) {
    std::lock_guard lock(WorldMutex());
    out->objectInterface = root;
    out->type = Value::kString | Value::kManagedBit;
    out->value.managedString = NewNode(Keep(text != nullptr ? text : ""));
}

// Changes only variables that exist already: a path that SetVariable has not created for this menu
// gives false. The value is built in a local first and stored last, so a refused call leaves the
// old one whole.
bool SetVariableSlot(ASMovieRootBase* base, std::uint32_t setKind, const char* path, const void* none,
                     const Value* value, std::uint32_t a, std::uint32_t b) {
    auto* root = static_cast<Root*>(base);
    Record(kSetVariableRecordId, {Arg(root), setKind, Arg(path), Arg(none), Arg(value), a, b});
    // Tested after Record, so a call made to fail still shows up among the recorded ones.
    if (ShouldFail(kSetVariableRecordId) || path == nullptr || value == nullptr) {
        return false;
    }
    std::lock_guard lock(WorldMutex());
    auto& vars = S().variables[*root->menuName];
    const auto it = vars.find(path);
    if (it == vars.end()) {
        return false;
    }
    Variable v;
    // The whole type is kept, managed bit included, so a string set as managed is read back as
    // managed, with a fresh node.
    v.kind = value->type;
    switch (value->GetType()) {
    case Value::kBoolean:
        v.boolean = value->value.boolean;
        break;
    case Value::kInt:
        v.int32 = value->value.int32;
        break;
    case Value::kUInt:
        v.uint32 = value->value.uint32;
        break;
    case Value::kNumber:
        v.number = value->value.number;
        break;
    case Value::kString: {
        // A managed string's text lies one step further, inside its node. A null node and a null
        // text both end as nullText. The text is copied, so the caller may release its string
        // afterwards.
        const char* text = value->IsManaged()
                               ? (value->value.managedString != nullptr ? value->value.managedString->text : nullptr)
                               : value->value.string;
        v.nullText = text == nullptr;
        v.text = text != nullptr ? text : "";
        break;
    }
    default:
        // Kinds without a case, such as objects, arrays and wide strings, are refused.
        return false;
    }
    it->second = v;
    return true;
}

// Only strings with a payload are counted; other types are just recorded. The payload is the
// node's address as an integer. A node made by NewNode goes from 1 to 0 on its first release and
// lowers outstanding by one; a further release finds 0 and changes nothing.
void ReleaseManaged(void* owner, std::uint32_t type, std::uint64_t payload) {
    Record(kReleaseManagedId, {Arg(owner), type, payload});
    std::lock_guard lock(WorldMutex());
    if ((type & Value::kTypeMask) == Value::kString && payload != 0) {
        auto* node = reinterpret_cast<Value::StringNode*>(payload);
        if (node->refCount > 0 && --node->refCount == 0) {
            --S().outstanding;
        }
    }
}

void QueueMenuMessageImpl(void* queue, const RE::BSFixedString* name, std::uint32_t kind) {
    Record(kQueueMenuMessageId, {Arg(queue), Arg(name), kind});
    // Kind 2 hides the menu.
    if (kind == 2 && name != nullptr && ui::IsOpen(name->c_str())) {
        ui::Close(name->c_str());
    }
}

void SetUp() {
    *At<void*>(kMessageQueueId) = ArenaAllocate(64);
}

} // namespace

Variable Number(double value) {
    Variable v;
    v.kind = Kind::kNumber;
    v.number = value;
    return v;
}

Variable Boolean(bool value) {
    Variable v;
    v.kind = Kind::kBoolean;
    v.boolean = value ? 1 : 0;
    return v;
}

Variable Int(std::int32_t value) {
    Variable v;
    v.kind = Kind::kInt;
    v.int32 = value;
    return v;
}

Variable UInt(std::uint32_t value) {
    Variable v;
    v.kind = Kind::kUInt;
    v.uint32 = value;
    return v;
}

Variable String(const std::string& text, bool managed) {
    Variable v;
    v.kind = Kind::kString | (managed ? Kind::kManagedBit : 0u);
    v.text = text;
    return v;
}

Variable Wide(const std::u16string& text) {
    Variable v;
    v.kind = Kind::kStringW;
    v.wide = text;
    return v;
}

Variable OfKind(std::uint32_t kind) {
    Variable v;
    v.kind = kind;
    return v;
}

// Makes the menu's movie and root on the first call and returns the same movie afterwards.
// RemoveRoot and SetVariable call this while holding WorldMutex, so that mutex must let its owner
// lock it again.
Movie* MovieOf(const std::string& menuName) {
    std::lock_guard lock(WorldMutex());
    auto& movie = S().movies[menuName];
    auto* menu = ui::Menu(menuName);
    if (movie == nullptr) {
        movie = New<Movie>();
        auto* root = New<Root>();
        root->vtable = VTable(kMovieRootVTableId);
        // Points at the map's own key, which stays in place while the entry exists; the caller's
        // string may be gone by the next slot call.
        root->menuName = &S().movies.find(menuName)->first;
        movie->asMovieRoot = root;
    }
    // Set on each call, so a menu that lost its movie pointer gets it back here.
    menu->movie = movie;
    return movie;
}

// With noMovie the menu loses its pointer, but the movie stays in the map and the next MovieOf
// attaches it again. Otherwise the movie stays and loses its root, which later MovieOf calls do
// not restore, as they make a root only with a new movie.
void RemoveRoot(const std::string& menuName, bool noMovie) {
    std::lock_guard lock(WorldMutex());
    auto* movie = MovieOf(menuName);
    if (noMovie) {
        ui::Menu(menuName)->movie = nullptr;
    } else {
        movie->asMovieRoot = nullptr;
    }
}

void SetVariable(const std::string& menuName, const std::string& path, const Variable& value) {
    std::lock_guard lock(WorldMutex());
    // Makes sure the menu has a movie through which the variable can be read.
    MovieOf(menuName);
    S().variables[menuName][path] = value;
}

std::optional<Variable> GetVariable(const std::string& menuName, const std::string& path) {
    std::lock_guard lock(WorldMutex());
    const auto& vars = S().variables[menuName];
    const auto it = vars.find(path);
    return it == vars.end() ? std::nullopt : std::optional<Variable>(it->second);
}

int OutstandingManagedStrings() {
    std::lock_guard lock(WorldMutex());
    return S().outstanding;
}

// A given count replaces the real number of objects, and nullEntries leaves the pointer null
// whatever the count says, so the two can disagree on purpose.
void SetPhotoModeList(const std::vector<void*>& objects, std::optional<std::int32_t> count, bool nullEntries) {
    std::lock_guard lock(WorldMutex());
    auto* list = At<PhotoModeList>(kPhotoModeListId);
    list->count = count.value_or(static_cast<std::int32_t>(objects.size()));
    list->entries = nullptr;
    if (!nullEntries) {
        // One entry more than needed keeps the block from being empty: no objects take 64 bytes,
        // three take 256 with pointers at 0, 64 and 128.
        auto* entries = static_cast<std::uint8_t*>(ArenaAllocate((objects.size() + 1) * 64));
        for (std::size_t i = 0; i < objects.size(); ++i) {
            *reinterpret_cast<void**>(entries + 64 * i) = objects[i];
        }
        list->entries = entries;
    }
}

} // namespace game::menus

GAME_AREA(MenuScripts) {
    using namespace game::menus;
    // The slots go into the table whose address MovieOf writes into each root.
    game::SetVSlot(kMovieRootVTableId, ASMovieRootBase::kCreateStringSlot, &CreateStringSlot);
    game::SetVSlot(kMovieRootVTableId, ASMovieRootBase::kGetVariableSlot, &GetVariableSlot);
    game::SetVSlot(kMovieRootVTableId, ASMovieRootBase::kSetVariableSlot, &SetVariableSlot);
    game::DefineFunction(kReleaseManagedId, &ReleaseManaged);
    game::DefineFunction(kQueueMenuMessageId, &QueueMenuMessageImpl);
    game::DefineObject(kMessageQueueId, sizeof(void*));
    game::DefineObject(kPhotoModeListId, sizeof(PhotoModeList));
    for (const auto id : kPhotoModeTableIds) {
        game::DefineVTable(id, 1);
    }
    // SetUp writes through the message queue's identifier, so that object has to be defined above.
    game::OnBoot(&SetUp);
}
