/*
 * With no progress function set, the first progress event stops the conversion.
 */
#include "export/QTExportSubclass.h"

bool QTExportSubclass::Event_ProgressUpdatePercent(double fraction) { return !progress_ || progress_(fraction); }
