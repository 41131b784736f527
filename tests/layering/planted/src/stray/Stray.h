// In no folder of the table.
#pragma once
