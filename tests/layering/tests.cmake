# The layering, read from the includes: every library under src/ uses only
# the folders of ours and the outside headers its row of the layout table
# in docs/development.md names.
set(velsker_layering_script ${CMAKE_CURRENT_LIST_DIR}/CheckIncludes.cmake)
add_test(NAME Layering.Includes
    COMMAND ${CMAKE_COMMAND} -DTABLE=${PROJECT_SOURCE_DIR}/docs/development.md -DROOT=${PROJECT_SOURCE_DIR}/src
        -P ${velsker_layering_script})
# The check itself, on a small tree with a table of its own: a wrong include
# planted in each kind of library is named with its file, line and header,
# the allowed ones are not, and the check fails.
add_test(NAME Layering.NamesEveryFault
    COMMAND ${CMAKE_COMMAND} -DTABLE=${CMAKE_CURRENT_LIST_DIR}/planted/layout.md
        -DROOT=${CMAKE_CURRENT_LIST_DIR}/planted/src -P ${velsker_layering_script})
set_tests_properties(Layering.NamesEveryFault PROPERTIES PASS_REGULAR_EXPRESSION
    "planted/layout.md: the row of src/music/ names \"sound\", neither a folder[^\n]*\ngame/Planted.cpp:4: includes \"shell/Shared.h\", which src/game/ may not use\ngame/Planted.cpp:5: includes <unistd.h> \\(POSIX\\), which src/game/ may not use\ngraphics/Planted.h:4: includes \"ports/posix/Port.h\", which src/graphics/ may not use\nplatform/Planted.h:3: includes \"graphics/Core.h\", which src/platform/ may not use\nports/posix/Port.h:4: includes \"programs/tool/Tool.h\", which src/ports/posix/ may not use\nports/posix/Port.h:5: includes \"stray/Stray.h\" from no folder of the table\nshell/Shared.h:4: includes <QWidget> \\(Qt\\), which src/shell/ may not use\nstray/Stray.h: in no folder of the table\nCMake Error at [^\n]*\n *9 fault\\(s\\) against the layout table")
