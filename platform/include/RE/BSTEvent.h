#pragma once

// The game's events: a source keeps the sinks registered on it and calls each
// sink's ProcessEvent when it raises an event. Sinks are the plugin's own
// classes; the source is the game's, reached only through its functions.

#include "REL/Relocation.h"

#include <cstdint>

namespace RE {

enum class BSEventNotifyControl : std::uint32_t {
    kContinue = 0,
    kStop = 1,
};

template <class Event> class BSTEventSource;

namespace BSTEventDetail {
class SinkBase {
  public:
    constexpr SinkBase() = default;
    virtual ~SinkBase() = default;
};
} // namespace BSTEventDetail

template <class Event> class BSTEventSink : public BSTEventDetail::SinkBase {
  public:
    constexpr BSTEventSink() = default;
    ~BSTEventSink() override = default;
    virtual BSEventNotifyControl ProcessEvent(const Event& event, BSTEventSource<Event>* source) = 0;
};

// The game's registration of a sink on a source.
inline constexpr std::uint64_t kAddEventSinkId = 34452;

template <class Event> class BSTEventSource {
  public:
    void RegisterSink(BSTEventSink<Event>* sink) {
        using Fn = void (*)(void*, BSTEventDetail::SinkBase*);
        static const REL::Relocation<Fn> func{REL::ID(kAddEventSinkId)};
        func(this, sink);
    }

  private:
    // The game's own bookkeeping; the plugin never reads it.
    std::uint8_t data_[0x38] = {};
};
static_assert(sizeof(BSTEventSource<int>) == 0x38);

} // namespace RE
