// An instrumenting profiler. A CProfileScope placed in a function reports its entry and exit to the
// current profile handler (none by default: then a scope costs only its timer):
//
//     void CWorld::Step() { CProfileScope scope("CWorld::Step"); ... }
//
//     CProfileHandler handler;
//     SetProfileHandler(&handler);   // not owned; put the previous one back when done
//
// CProfileHandler accumulates call counts and times per call site (function, file, line) both as a call
// tree (a node per site under each distinct caller, GetRootList()) and as a flat list (one node per
// site, GetFlatList()). Time a site spends in its callees is its child time. Counts go to the current
// frame's counters; SetFrame starts a new frame, which folds them into the totals, minima and maxima.
// Nodes come from one process-wide pool that hands each node out once and never moves or frees it.
#pragma once

#include "tarn/utils/timer/ctimer.h"

#include <list>
#include <string>
#include <vector>

namespace tarn
{

class IProfileHandler
{
public:
    virtual ~IProfileHandler() {}
    // Returns the id of the started profile.
    virtual types::uint32 StartProfile(const std::string& file, int line, const std::string& function,
                                       const std::string& extra) = 0;
    // Ends the innermost open profile; elapsed is the time the scope measured.
    virtual void EndProfile(types::uint32 id, types::ticks elapsed) = 0;
};

void SetProfileHandler(IProfileHandler* handler);
IProfileHandler* GetProfileHandler();

class CProfileScope
{
public:
    // Under the current profile name.
    CProfileScope();
    // The name becomes the current profile name.
    explicit CProfileScope(const std::string& name);
    CProfileScope(const std::string& name, const std::string& extra);
    ~CProfileScope();

    CProfileScope(const CProfileScope&) = delete;
    CProfileScope& operator=(const CProfileScope&) = delete;

private:
    void Start(const std::string& extra);

    types::uint32 myId;
    CTimer myTimer;
};

// One profiled site in one context.
class CProfileNode
{
public:
    CProfileNode();

    bool IsSite(const std::string& function, const std::string& file, int line) const;
    // A call begins in frame `frame`; restartTimer false counts a call without timing it again.
    void BeginCall(int frame, bool restartTimer = true);
    void EndCall(types::ticks elapsed);

    std::string function;
    std::string file;
    int line;

    types::uint32 calls, time, childTime;                // running totals of finished frames
    types::uint32 frameCalls, frameTime, frameChildTime; // the current frame
    types::uint32 minCalls, minTime, minChildTime;       // per-frame minima
    types::uint32 maxCalls, maxTime, maxChildTime;       // per-frame maxima
    int frame;

    CTimer timer;       // the node's own time in the current call (paused while a callee runs)
    CProfileNode* next; // below this node on the call-tree stack
    std::list<CProfileNode*> children;
    types::uint32 id; // the node's place in the pool

    CProfileNode(const CProfileNode&) = delete;
    CProfileNode& operator=(const CProfileNode&) = delete;
};

class CProfileHandler : public IProfileHandler
{
public:
    CProfileHandler();

    types::uint32 StartProfile(const std::string& file, int line, const std::string& function,
                               const std::string& extra) override;
    void EndProfile(types::uint32 id, types::ticks elapsed) override;

    void SetFrame(int frame) { myFrame = frame; }
    const std::list<CProfileNode*>& GetRootList() const { return myRoots; }
    const std::list<CProfileNode*>& GetFlatList() const { return myFlat; }
    CProfileNode* GetCurrentTop() const { return myCurrentTop; }
    CProfileNode* GetFlatTop() const { return myFlatStack.empty() ? nullptr : myFlatStack.back().node; }

private:
    // A flat-stack entry; a re-entered site (recursion) is pushed as a marker that only counts.
    struct FlatEntry
    {
        CProfileNode* node;
        bool reentered;
    };

    CProfileNode* FindOrAdd(std::list<CProfileNode*>& nodes, const std::string& function,
                            const std::string& file, int line);

    int myFrame;
    std::list<CProfileNode*> myFlat;
    std::vector<FlatEntry> myFlatStack;
    std::list<CProfileNode*> myRoots;
    CProfileNode* myCurrentTop;
};

} // namespace tarn
