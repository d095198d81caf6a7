#include "platform/sequence/Scheduler.h"

#include <algorithm>

#include "platform/log/DevLog.h"
#include "platform/scene/Component.h"
#include "platform/time/Time.h"

namespace tw {

namespace {
// Waits in seconds are compared with a little slack, so 90 frames of 1/60 s make 1.5 s.
constexpr double kTimeSlack = 1e-6;
// Sequences and delayed calls a run has going at once, with room to spare: their entries are
// made with the scheduler, so a run's first busy moment makes no heap call for them.
constexpr std::size_t kMadeEntries = 64;
}

Scheduler::Scheduler() {
    entries_.reserve(kMadeEntries);
    spare_.reserve(kMadeEntries);
    for (std::size_t i = 0; i < kMadeEntries; ++i) spare_.push_back(std::make_unique<Entry>());
    invokes_.reserve(kMadeEntries);
    due_.reserve(kMadeEntries);
}

Scheduler::~Scheduler() { Clear(); }

SequenceHandle Scheduler::Start(Component& owner, Sequence sequence) {
    if (!sequence.Valid()) return {};
    std::unique_ptr<Entry> entry;
    if (spare_.empty()) {
        entry = std::make_unique<Entry>();
    } else {
        entry = std::move(spare_.back());
        spare_.pop_back();
    }
    *entry = Entry{nextId_++, sequence.Release(), &owner};
    Entry& e = *entry;
    ++owner.runningSequences_;
    entries_.push_back(std::move(entry));
    const SequenceHandle handle{e.id};
    Resume(e);
    return handle;
}

void Scheduler::Resume(Entry& e) {
    if (e.finished) return;
    e.running = true;
    e.handle.resume();
    e.running = false;
    if (e.handle.done()) Finish(e);
}

void Scheduler::Finish(Entry& e) {
    if (e.finished) return;
    e.finished = true;
    --e.owner->runningSequences_;
    if (!e.running) {
        e.handle.destroy();
        e.handle = {};
    }
}

void Scheduler::Stop(SequenceHandle handle, const Component* owner) {
    Entry* e = FindEntry(handle.id);
    if (!e || e->finished) return;
    if (owner && e->owner != owner) return;
    e->finished = true;
    --e->owner->runningSequences_;
    // A sequence that stops itself is destroyed when it next suspends (see ResumeWaiting).
    if (!e->running) {
        e->handle.destroy();
        e->handle = {};
    }
}

void Scheduler::StopAllOf(const Component& owner) {
    // Most components own no sequence: they skip the walk over everyone's.
    for (std::size_t i = 0; i < entries_.size() && owner.runningSequences_ > 0; ++i)
        if (Entry& e = *entries_[i]; e.owner == &owner && !e.finished) Stop({e.id}, &owner);
    CancelInvoke(owner, {});
}

bool Scheduler::IsRunning(std::uint64_t id) const {
    const Entry* e = FindEntry(id);
    return e && !e->finished;
}

std::size_t Scheduler::RunningCount() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->finished; }));
}

Scheduler::Entry* Scheduler::FindEntry(std::uint64_t id) {
    if (id == 0) return nullptr;
    // Entries are kept in id order, so a binary search finds one.
    auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                               [](const std::unique_ptr<Entry>& e, std::uint64_t v) { return e->id < v; });
    return (it != entries_.end() && (*it)->id == id) ? it->get() : nullptr;
}

const Scheduler::Entry* Scheduler::FindEntry(std::uint64_t id) const {
    return const_cast<Scheduler*>(this)->FindEntry(id);
}

void Scheduler::ResumeWaiting(const Clock& clock) {
    const std::size_t count = entries_.size();  // sequences started during the pass wait
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = *entries_[i];
        if (e.finished || e.running) continue;
        auto& p = e.handle.promise();
        if (p.frame >= clock.frameCount) continue;
        bool ready = false;
        switch (p.wait) {
            case WaitKind::none:
            case WaitKind::nextFrame: ready = true; break;
            case WaitKind::scaled: ready = clock.time + kTimeSlack >= p.until; break;
            case WaitKind::unscaled: ready = clock.unscaledTime + kTimeSlack >= p.until; break;
            case WaitKind::until: ready = p.condition && p.condition(); break;
            case WaitKind::sequence: ready = !IsRunning(p.other); break;
            case WaitKind::endOfFrame: break;
        }
        if (ready) {
            p.condition = {};
            p.wait = WaitKind::none;
            Resume(e);
        }
    }
    Compact();
}

void Scheduler::ResumeEndOfFrame(const Clock& clock) {
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = *entries_[i];
        if (e.finished || e.running) continue;
        auto& p = e.handle.promise();
        if (p.wait == WaitKind::endOfFrame && p.frame <= clock.frameCount) {
            p.wait = WaitKind::none;
            Resume(e);
        }
    }
    Compact();
}

void Scheduler::Compact() {
    for (auto& e : entries_)
        if (e->finished && !e->running && e->handle) {
            e->handle.destroy();
            e->handle = {};
        }
    std::size_t kept = 0;
    for (auto& e : entries_) {
        if (e->finished && !e->running)
            spare_.push_back(std::move(e));
        else
            entries_[kept++] = std::move(e);
    }
    entries_.resize(kept);
}

void Scheduler::Invoke(Component& owner, std::string_view operation, double due) {
    auto name = names_.find(operation);
    if (name == names_.end()) name = names_.emplace(operation).first;
    invokes_.push_back({&owner, &owner, &*name, due});
}

void Scheduler::CancelInvoke(const Component& owner, std::string_view operation) {
    for (auto& inv : invokes_)
        if (inv.owner == &owner && (operation.empty() || *inv.operation == operation)) inv.cancelled = true;
}

bool Scheduler::IsInvoking(const Component& owner, std::string_view operation) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const PendingInvoke& inv) {
        return !inv.cancelled && inv.owner == &owner && (operation.empty() || *inv.operation == operation);
    });
}

void Scheduler::RunDueInvokes(const Clock& clock) {
    // Take the due ones out first: an operation may schedule or cancel others.
    due_.clear();
    for (auto& inv : invokes_)
        if (!inv.cancelled && clock.time + kTimeSlack >= inv.due) {
            due_.push_back(std::move(inv));
            inv.cancelled = true;
        }
    std::erase_if(invokes_, [](const PendingInvoke& inv) { return inv.cancelled; });
    for (auto& inv : due_) {
        // Cancelled by an earlier call of this pass, or its owner has gone.
        if (!inv.target->IsAlive()) continue;
        // A misspelt name must not pass in silence: the rule it stood for never runs.
        if (!inv.target->Call(*inv.operation))
            Log("Invoke: " + inv.target->TypeName() + " has no operation " + *inv.operation);
    }
}

void Scheduler::Clear() {
    for (auto& e : entries_)
        if (e->handle && !e->running) {
            e->handle.destroy();
            e->handle = {};
        }
    entries_.clear();
    spare_.clear();
    invokes_.clear();
    due_.clear();
    names_.clear();
}

}  // namespace tw
