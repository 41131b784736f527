// Allowed: its own folder.
#pragma once
