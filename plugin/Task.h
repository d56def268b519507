#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace Thread {

// One unit of work: a callable bound with its arguments (stored by value). Made
// only through Task::create, which uses std::make_shared (one allocation).
// Running an empty task raises std::bad_function_call.
class Task
{
    struct Key
    {
        explicit Key() = default;
    };

public:
    // A callback taking one untyped pointer, and the pointer to pass.
    static std::shared_ptr<Task> create(void (*function)(void *), void *argument)
    {
        return std::make_shared<Task>(Key(), function, argument);
    }

    // A callable object and any number of arguments.
    template <typename F, typename... Args>
    static std::shared_ptr<Task> create(F &&function, Args &&...arguments)
    {
        return std::make_shared<Task>(Key(), std::forward<F>(function),
                                      std::forward<Args>(arguments)...);
    }

    // A task with no work; running it raises std::bad_function_call.
    static std::shared_ptr<Task> create() { return std::make_shared<Task>(Key()); }

    explicit Task(Key) {}

    Task(Key, void (*function)(void *), void *argument)
    {
        if (function)
            m_function = std::bind(function, argument);
    }

    template <typename F, typename... Args> Task(Key, F &&function, Args &&...arguments)
    {
        // A null function pointer or an empty wrapper makes an empty task.
        if constexpr (std::is_constructible<bool, const std::decay_t<F> &>::value)
        {
            if (!static_cast<bool>(function))
                return;
        }
        m_function = std::bind(std::forward<F>(function), std::forward<Args>(arguments)...);
    }

    Task(const Task &) = delete;
    Task &operator=(const Task &) = delete;

    void run() { m_function(); }

private:
    std::function<void()> m_function;
};

} // namespace Thread
