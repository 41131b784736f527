/*
 * Tries the lookup that ignores case only when the exact one neither found a member nor failed,
 * and accepts its outcome only when it is a single member.
 */
#include "LoginMatch.h"

namespace velsker::service {

StorageResult<Member> LoginMatch::resolve(StorageResult<Member> exact, Storage& storage, const std::string& login)
{
    if (exact || exact.failed()) {
        return exact;
    }
    std::vector<Member> alike = storage.membersIgnoringCase(login, 2);
    if (alike.size() != 1) {
        return StorageResult<Member>::absent();
    }
    return StorageResult<Member>::found(std::move(alike.front()));
}

} // namespace velsker::service
