// A file that breaks every rule the layering check enforces, to show that
// the check names each include.
#include "ports/qt/QtWindowHost.h"
#include <QWidget>
#include <curl/curl.h>
#include <unistd.h>
#include "platform/KeySource.h"
#include <string>
