// The platform's public pages of an institution, its courses and its teachers, which a student
// opens from a copied link or a scanned QR code without signing in.
#pragma once

#include "server/core/PlatformServer.h"

namespace platformserver {

// "/web/course/<id>" and "/web/teacher/<id>": 404 pages for an unknown id.
ApiReply publicCoursePage(const ApiRequest &r, qint64 id);
ApiReply publicTeacherPage(const ApiRequest &r, qint64 id);
// "/web/org/home": the signed-in institution's, else the one "org" names (the seed's without).
ApiReply publicOrgHomePage(const ApiRequest &r);

}  // namespace platformserver
