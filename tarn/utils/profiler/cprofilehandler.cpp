#include "tarn/utils/profiler/cprofilehandler.h"

#include "tarn/debug/cassert.h"

#include <deque>
#include <limits>

namespace tarn
{

namespace
{

IProfileHandler* s_handler = nullptr;

// Reached from scopes anywhere, also during static initialisation.
std::string& CurrentProfileName()
{
    static std::string name;
    return name;
}

// Process-wide node storage: grows by 200 nodes, never moves a node (a deque appends in place) and
// hands each one out once, to whichever handler asks.
class CProfileNodePool
{
public:
    CProfileNodePool() : myCount(0) { Grow(); }

    CProfileNode* Take()
    {
        ++myCount;
        if (myCount >= myNodes.size())
            Grow();
        CProfileNode* node = &myNodes[myCount];
        node->id = static_cast<types::uint32>(myCount);
        return node;
    }

private:
    void Grow()
    {
        for (int i = 0; i < 200; ++i)
            myNodes.emplace_back();
    }

    std::deque<CProfileNode> myNodes;
    std::size_t myCount;
};

CProfileNodePool& GetNodePool()
{
    static CProfileNodePool pool;
    return pool;
}

} // namespace

void SetProfileHandler(IProfileHandler* handler)
{
    s_handler = handler;
}

IProfileHandler* GetProfileHandler()
{
    return s_handler;
}

CProfileScope::CProfileScope() : myId(0)
{
    Start("");
}

CProfileScope::CProfileScope(const std::string& name) : myId(0)
{
    CurrentProfileName() = name;
    Start("");
}

CProfileScope::CProfileScope(const std::string& name, const std::string& extra) : myId(0)
{
    CurrentProfileName() = name;
    Start(extra);
}

void CProfileScope::Start(const std::string& extra)
{
    // The scope file and line are not set by anything: every scope reports "" and 0.
    static const std::string file;
    static const int line = 0;
    if (s_handler)
        myId = s_handler->StartProfile(file, line, CurrentProfileName(), extra);
}

CProfileScope::~CProfileScope()
{
    if (s_handler)
        s_handler->EndProfile(myId, myTimer.GetTime());
}

CProfileNode::CProfileNode()
    : line(0), calls(0), time(0), childTime(0), frameCalls(0), frameTime(0), frameChildTime(0),
      minCalls(std::numeric_limits<types::uint32>::max()), minTime(std::numeric_limits<types::uint32>::max()),
      minChildTime(std::numeric_limits<types::uint32>::max()), maxCalls(0), maxTime(0), maxChildTime(0),
      frame(0), next(nullptr), id(0)
{
}

bool CProfileNode::IsSite(const std::string& f, const std::string& fl, int l) const
{
    return function == f && file == fl && line == l;
}

void CProfileNode::BeginCall(int newFrame, bool restartTimer)
{
    if (newFrame != frame)
    {
        // Fold the finished frame into the minima, maxima and totals.
        frame = newFrame;
        if (frameCalls < minCalls)
            minCalls = frameCalls;
        if (frameTime < minTime)
            minTime = frameTime;
        if (frameChildTime < minChildTime)
            minChildTime = frameChildTime;
        if (frameCalls > maxCalls)
            maxCalls = frameCalls;
        if (frameTime > maxTime)
            maxTime = frameTime;
        if (frameChildTime > maxChildTime)
            maxChildTime = frameChildTime;
        calls += frameCalls;
        time += frameTime;
        childTime += frameChildTime;
        frameCalls = frameTime = frameChildTime = 0;
    }
    ++frameCalls;
    if (restartTimer)
    {
        timer.Reset();
        timer.Resume();
    }
}

void CProfileNode::EndCall(types::ticks elapsed)
{
    frameTime += elapsed;
    // The node's timer stood still while callees ran: the rest of elapsed is theirs.
    frameChildTime += elapsed - timer.GetTime();
}

CProfileHandler::CProfileHandler() : myFrame(0), myCurrentTop(nullptr) {}

CProfileNode* CProfileHandler::FindOrAdd(std::list<CProfileNode*>& nodes, const std::string& function,
                                         const std::string& file, int line)
{
    for (CProfileNode* node : nodes)
        if (node->IsSite(function, file, line))
            return node;
    CProfileNode* node = GetNodePool().Take();
    node->function = function;
    node->file = file;
    node->line = line;
    nodes.push_back(node);
    return node;
}

types::uint32 CProfileHandler::StartProfile(const std::string& file, int line, const std::string& function,
                                            const std::string&)
{
    // Call tree: the site under the current top (a recursive call gets a child node of its own).
    CProfileNode* node = FindOrAdd(myCurrentTop ? myCurrentTop->children : myRoots, function, file, line);
    node->next = myCurrentTop;
    node->BeginCall(myFrame);
    if (myCurrentTop)
        myCurrentTop->timer.Pause();
    myCurrentTop = node;

    // Flat list: one node per site. A site already open (recursion) is counted, but its time stays with
    // its outermost call, whose timer runs again while the site's code runs; the node is never linked
    // onto itself.
    CProfileNode* flat = FindOrAdd(myFlat, function, file, line);
    bool open = false;
    for (const FlatEntry& entry : myFlatStack)
        open = open || entry.node == flat;
    if (!myFlatStack.empty() && myFlatStack.back().node != flat)
        myFlatStack.back().node->timer.Pause();
    flat->BeginCall(myFrame, !open);
    if (open)
        flat->timer.Resume();
    myFlatStack.push_back(FlatEntry{flat, open});

    return myCurrentTop->id;
}

void CProfileHandler::EndProfile(types::uint32 id, types::ticks elapsed)
{
    tarn_assert(myCurrentTop != nullptr);
    tarn_assert(myCurrentTop == nullptr || id == myCurrentTop->id).tarn_value(id);
    (void)id;

    if (myCurrentTop)
    {
        myCurrentTop->EndCall(elapsed);
        myCurrentTop = myCurrentTop->next;
        if (myCurrentTop)
            myCurrentTop->timer.Resume();
    }
    if (!myFlatStack.empty())
    {
        FlatEntry ended = myFlatStack.back();
        myFlatStack.pop_back();
        if (!ended.reentered)
            ended.node->EndCall(elapsed);
        else if (!myFlatStack.empty() && myFlatStack.back().node != ended.node)
            ended.node->timer.Pause(); // back in the caller, which is another site
        if (!myFlatStack.empty())
            myFlatStack.back().node->timer.Resume();
    }
}

} // namespace tarn
