#pragma once
// Runs the timed sequences and delayed calls of every component.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sequence/Sequence.h"

namespace tw {

class Component;
struct Clock;

class Scheduler {
public:
    Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    // Takes the sequence over and runs its first part at once.
    SequenceHandle Start(Component& owner, Sequence sequence);
    // Stops a sequence of this owner (any owner when null). A sequence that stops itself
    // ends at its next suspension.
    void Stop(SequenceHandle handle, const Component* owner);
    void StopAllOf(const Component& owner);
    bool IsRunning(std::uint64_t id) const;
    std::size_t RunningCount() const;

    // Operation names are interned: a delayed call makes no heap call once its name was seen.
    void Invoke(Component& owner, std::string_view operation, double due);
    void CancelInvoke(const Component& owner, std::string_view operation);  // empty: all
    bool IsInvoking(const Component& owner, std::string_view operation) const;

    // Frame phases.
    void RunDueInvokes(const Clock& clock);
    void ResumeWaiting(const Clock& clock);
    void ResumeEndOfFrame(const Clock& clock);

    // Ends every sequence and delayed call (app shutdown).
    void Clear();

private:
    struct Entry {
        std::uint64_t id;
        Sequence::Handle handle;
        const Component* owner;
        bool running = false;
        bool finished = false;
    };
    struct PendingInvoke {
        const Component* owner;
        Component* target;
        const std::string* operation;  // interned in names_
        double due;
        bool cancelled = false;
    };
    void Resume(Entry& entry);
    void Finish(Entry& entry);
    void Compact();
    Entry* FindEntry(std::uint64_t id);
    const Entry* FindEntry(std::uint64_t id) const;

    // Entries stay where they are while their sequence runs (it may start others); ended
    // ones wait in spare_ for the next Start, and due_ is RunDueInvokes' kept buffer.
    std::vector<std::unique_ptr<Entry>> entries_;
    std::vector<std::unique_ptr<Entry>> spare_;
    std::vector<PendingInvoke> invokes_;
    std::vector<PendingInvoke> due_;
    std::set<std::string, std::less<>> names_;
    std::uint64_t nextId_ = 1;
};

}  // namespace tw
