/*
 * Marks the program's symbols exported when building the library, imported otherwise.
 */
#pragma once

#include <QtGlobal>

#if defined(KELVARDESK_APP_LIBRARY)
#define KELVARDESK_EXPORT Q_DECL_EXPORT
#else
#define KELVARDESK_EXPORT Q_DECL_IMPORT
#endif
