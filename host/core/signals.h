// The signals that the host itself sends.
#pragma once

#include "host/api/notifications.h"

namespace host {

void SendNewWorkspaceSignal(const UIDRef& workspace);
// One of the document signals of host_ids.h.
void SendDocumentSignal(ServiceID signal, const UIDRef& document, bool is_copy_of_file = false);
// Sends the conversion signal when the data is older than the current version. Never for a book.
void ConvertIfOlder(IDataBase& database, DataVersion stored);

}  // namespace host
