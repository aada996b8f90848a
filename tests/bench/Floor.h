#pragma once

// The floor of a frame: the game's frame with only the calls of game functions
// that the plugin's steps make in it, in the same number, and nothing of the
// plugin's own. The counts are taken from a frame with the plugin, over every
// identifier the plugin's and the simulated game's sources name; a function
// the plugin called that the floor cannot call spoils the floor, and the
// benchmark says so.

#include "Game.h"
#include "World.h"

#include <benchmark/benchmark.h>

#include "Classes/LookupREFRByHandle.h"
#include "RE/Actor.h"
#include "RE/NiPointer.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bench {

// Every identifier named in the plugin's and the simulated game's sources
// (taken from them when this was written).
inline constexpr std::uint64_t kWatchedIds[] = {
    1000,     1024,     1032,     4096,     4254,     10000,    16384,    33961,    33962,    34125,    34257,
    65535,    72986,    80343,    80935,    83539,    84731,    84756,    84771,    84808,    84811,    85868,
    85994,    86098,    86123,    86125,    86218,    100877,   101725,   105038,   106554,   106562,   106658,
    106675,   106696,   106767,   106946,   106992,   107090,   107111,   107125,   107143,   107186,   107578,
    108590,   108598,   108732,   108846,   108949,   109559,   109975,   110024,   110456,   110478,   112476,
    112658,   118424,   128489,   134211,   137854,   138064,   138074,   138106,   138791,   139552,   139571,
    141379,   141814,   142780,   142956,   143146,   143161,   143180,   143343,   146270,   146273,   146831,
    146839,   147924,   149003,   149852,   150497,   151014,   151042,   151076,   151140,   151216,   151259,
    151991,   152007,   152386,   152387,   152391,   152566,   152614,   152673,   152677,   152838,   152988,
    153381,   153443,   153762,   153799,   153804,   154167,   156152,   166081,   166168,   166327,   166358,
    166621,   166633,   167046,   167308,   167343,   167861,   170275,   170280,   170285,   170311,   170416,
    170420,   170434,   170441,   170452,   170456,   170485,   170503,   170516,   170713,   171075,   171562,
    171601,   172037,   172382,   172443,   172444,   172449,   172457,   172476,   172508,   172538,   172577,
    173851,   178544,   178545,   187268,   196953,   387896,   414018,   414021,   414023,   414024,   414025,
    414026,   414028,   414030,   414031,   414032,   414576,   414580,   414626,   415292,   415293,   415296,
    422688,   761416,   841465,   841467,   843384,   856389,   858265,   858267,   858276,   865059,   865892,
    865901,   876881,   877989,   878338,   878341,   878371,   878432,   878523,   878637,   878850,   879277,
    881024,   881027,   881136,   881141,   889586,   891179,   1077899,  1536857,  1536928,  1537024,  1616252,
    1721326,  1721639,  1721640,  1868757,  1869664,  2157099,  2157110,  2157670,  90001001, 90001002, 90001003,
    90001004, 90001005, 90001006, 90001007, 90001008, 90001009, 90001010, 90001011, 90001012, 90001013, 90001014,
    90001015, 90001016, 90001017, 90001018, 90001019, 90001020, 90001021, 90001022, 90001023, 90001024, 90001025,
    90001026, 90001027, 90001028, 90001029, 90001030, 90001031, 90001032, 90001033, 90001034, 90001035, 90001036,
    90001037, 90001038, 90001039, 90001040, 90001041, 90001042, 90001043, 90001044, 90001045, 90001046, 90001047,
    90001048, 90001049, 90001050, 90001051, 90001052, 90001053, 90001054, 90001055, 90001056, 90001057, 90001060,
    90001061, 90002020, 90002030, 90002031, 90002100, 90002101, 90002102, 90002200, 90003000, 90003001, 90003002,
    90003003, 90003004, 90003010, 90003011, 90003020, 90003021, 90003022, 90003023, 90003024, 90003101, 90003102,
    90003103, 90003200, 90003300, 90004000, 90004001, 90006001, 90006002, 90015001, 90017001, 90017002, 90017101,
    90021001};

// The calls of each game function in one frame, with their recorded arguments.
using FrameCalls = std::map<std::uint64_t, std::vector<std::vector<std::uint64_t>>>;

inline FrameCalls CallsOver(const std::function<void()>& frame) {
    std::vector<std::uint64_t> watched;
    for (const auto id : kWatchedIds) {
        if (game::HasId(id)) {
            game::ResetCalls(id);
            watched.push_back(id);
        }
    }
    frame();
    FrameCalls made;
    for (const auto id : watched) {
        for (auto& call : game::History(id)) {
            made[id].push_back(std::move(call.args));
        }
    }
    return made;
}

// The calls of the first less as many of each function as the second made.
inline FrameCalls Less(FrameCalls calls, const FrameCalls& own) {
    for (const auto& [id, list] : own) {
        auto it = calls.find(id);
        if (it == calls.end()) {
            continue;
        }
        const auto drop = std::min(it->second.size(), list.size());
        it->second.erase(it->second.begin(), it->second.begin() + static_cast<std::ptrdiff_t>(drop));
        if (it->second.empty()) {
            calls.erase(it);
        }
    }
    return calls;
}

inline std::size_t CountOf(const FrameCalls& calls) {
    std::size_t count = 0;
    for (const auto& [id, list] : calls) {
        count += list.size();
    }
    return count;
}

template <class T> T As(std::uint64_t word) {
    if constexpr (std::is_pointer_v<T>) {
        return reinterpret_cast<T>(word);
    } else {
        return static_cast<T>(word);
    }
}

// One call of a game function with the arguments the plugin's call had (an
// out-parameter of the plugin's own is one of the floor's); false for a
// function the floor does not know how to call.
inline bool CallGameFunction(std::uint64_t id, const std::vector<std::uint64_t>& a) {
    const auto at = game::Address(id);
    const auto arg = [&a](std::size_t i) { return i < a.size() ? a[i] : 0; };
    switch (id) {
    case RE::kLookupREFRByHandleId: {
        auto handle = As<std::uint32_t>(arg(0));
        RE::NiPointer<RE::TESObjectREFR> ref;
        reinterpret_cast<void (*)(std::uint32_t*, RE::NiPointer<RE::TESObjectREFR>*)>(at)(&handle, &ref);
        return true;
    }
    case 106562: // the distance between two references
        benchmark::DoNotOptimize(
            reinterpret_cast<float (*)(void*, void*, std::uint64_t)>(at)(As<void*>(arg(0)), As<void*>(arg(1)), arg(2)));
        return true;
    case 80343:  // whether a reference has a keyword
    case 152838: // an actor's graph manager
        benchmark::DoNotOptimize(
            reinterpret_cast<std::uint64_t (*)(void*, void*)>(at)(As<void*>(arg(0)), As<void*>(arg(1))));
        return true;
    case 170280: // script natives on one actor
    case 170285:
    case 170416:
    case 170452:
    case 170434:
    case 171601:
        benchmark::DoNotOptimize(reinterpret_cast<std::uint64_t (*)(void*, std::uint32_t, void*)>(at)(
            As<void*>(arg(0)), As<std::uint32_t>(arg(1)), As<void*>(arg(2))));
        return true;
    case 178545: // the eye-tracking lock, taken and released
    case 178544:
        benchmark::DoNotOptimize(reinterpret_cast<std::uint64_t (*)(void*)>(at)(As<void*>(arg(0))));
        return true;
    case 170503: // the eye-tracking native's first phase
        reinterpret_cast<void (*)(void*, std::uint32_t, void*, void*, bool)>(at)(
            As<void*>(arg(0)), As<std::uint32_t>(arg(1)), As<void*>(arg(2)), As<void*>(arg(3)), arg(4) != 0);
        return true;
    case 170456: // the line of sight between two actors
        benchmark::DoNotOptimize(reinterpret_cast<bool (*)(void*, std::uint32_t, void*, void*)>(at)(
            As<void*>(arg(0)), As<std::uint32_t>(arg(1)), As<void*>(arg(2)), As<void*>(arg(3))));
        return true;
    case 166081: // whether the camera is in a state
        benchmark::DoNotOptimize(
            reinterpret_cast<bool (*)(void*, std::uint32_t)>(at)(As<void*>(arg(0)), As<std::uint32_t>(arg(1))));
        return true;
    case 86125: // a form by its identifier
        benchmark::DoNotOptimize(reinterpret_cast<void* (*)(std::uint32_t)>(at)(As<std::uint32_t>(arg(0))));
        return true;
    case 152391: { // an actor's eyes
        void* eyes = nullptr;
        reinterpret_cast<void (*)(void*, void**)>(at)(As<void*>(arg(0)), &eyes);
        return true;
    }
    case 90003200: // the release of a 3D object
        reinterpret_cast<void (*)(void*)>(at)(As<void*>(arg(0)));
        return true;
    case 152673: // an actor's eye-track target
        reinterpret_cast<void (*)(void*, void*, void*, void*)>(at)(As<void*>(arg(0)), As<void*>(arg(1)),
                                                                   As<void*>(arg(2)), As<void*>(arg(3)));
        return true;
    case 108949: { // the in-dialogue-with-player condition, on a reference of the floor's
        // The plugin's reference lay in its own frame, which the record keeps
        // only the address of: the player stands in.
        RE::TESObjectREFR* self = game::world::Player();
        std::uint32_t result = 0;
        reinterpret_cast<bool (*)(RE::TESObjectREFR**, std::uint64_t, std::uint64_t, std::uint32_t*)>(at)(
            &self, arg(1), arg(2), &result);
        return true;
    }
    default:
        return false;
    }
}

// Makes every call; the identifiers of the functions it cannot call, else empty.
inline std::string CallFloor(const FrameCalls& calls) {
    std::string missing;
    for (const auto& [id, list] : calls) {
        for (const auto& args : list) {
            if (!CallGameFunction(id, args)) {
                missing += (missing.empty() ? "" : " ") + std::to_string(id);
                break;
            }
        }
    }
    return missing;
}

// The calls the plugin's steps make in each of a run of frames, taken from
// the plugin's frames less the game's own. The steps' work comes and goes with
// their periods, so the floor repeats the run frame by frame.
class FloorFrames {
  public:
    // gameFrame runs a frame of the game alone, pluginFrame one with the
    // plugin (the world's doing between frames first); pluginCode and gameCode
    // put the plugin's or the game's code in place.
    FloorFrames(const std::function<void()>& gameFrame, const std::function<void()>& pluginFrame,
                const std::function<void()>& pluginCode, const std::function<void()>& gameCode, int count) {
        gameCode();
        const auto own = CallsOver(gameFrame);
        pluginCode();
        for (int i = 0; i < count; ++i) {
            frames_.push_back(Less(CallsOver(pluginFrame), own));
        }
    }
    const FrameCalls& For(std::int64_t iteration) const {
        return frames_[static_cast<std::size_t>(iteration) % frames_.size()];
    }
    // Calls per frame of each function, for the benchmark's counters.
    std::map<std::uint64_t, double> PerFunction() const {
        std::map<std::uint64_t, double> perFunction;
        for (const auto& calls : frames_) {
            for (const auto& [id, list] : calls) {
                perFunction[id] += static_cast<double>(list.size()) / static_cast<double>(frames_.size());
            }
        }
        return perFunction;
    }
    // The counters of a run; a floor run that could not make every call is
    // no floor.
    void Report(benchmark::State& state, bool floor, const std::string& missing) const {
        if (!missing.empty()) {
            state.SkipWithError(("the floor cannot call the game functions " + missing).c_str());
        }
        state.counters["game calls of the steps"] = CallsPerFrame();
        if (floor) {
            for (const auto& [id, perFrame] : PerFunction()) {
                state.counters["calls of " + std::to_string(id)] = perFrame;
            }
        }
    }
    double CallsPerFrame() const {
        std::size_t count = 0;
        for (const auto& calls : frames_) {
            count += CountOf(calls);
        }
        return static_cast<double>(count) / static_cast<double>(frames_.size());
    }

  private:
    std::vector<FrameCalls> frames_;
};

} // namespace bench
