// Task creators: the task factory keeps one per task type and calls Create() to build a fresh task of
// that type. CTaskCreator<T> builds a T with its default constructor; the caller (the factory) owns
// what Create() returns.
#pragma once

namespace tarn
{

class CTask;

class ITaskCreator
{
public:
    virtual ~ITaskCreator() {}
    virtual CTask* Create() = 0;
};

template <class T> class CTaskCreator : public ITaskCreator
{
public:
    CTask* Create() override { return new T; }
};

} // namespace tarn
