/*
 * Empty defaults, so an owner overrides only the reports it wants.
 */
#include "module/game/services/download/down_loader_delegate.h"

void DownLoaderDelegate::onDownloadFinished(bool) {}
void DownLoaderDelegate::onDownloadProgress(int32_t, int32_t) {}
