#pragma once

#include <type_traits>

/** The members of a group, a plain struct whose members all have one type (a double, a lane
    vector, a pair of channel lanes), as an array: so a loop visits every member, for a copy, a
    load into lanes or a check for finite values, and no list of them is kept beside the struct. */
template <typename Member, typename Group>
constexpr int membersIn() noexcept
{
    static_assert (sizeof (Group) % sizeof (Member) == 0, "a group holds members of one type only");
    return static_cast<int> (sizeof (Group) / sizeof (Member));
}

template <typename Member, typename Group>
inline auto membersOf (Group& group) noexcept
{
    static_assert (std::is_standard_layout_v<Group> && sizeof (Group) % sizeof (Member) == 0,
                   "a group holds members of one type only");
    using Pointer = std::conditional_t<std::is_const_v<Group>, const Member*, Member*>;
    return reinterpret_cast<Pointer> (&group);
}
