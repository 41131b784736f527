# The layering, read from the includes: the platform-neutral libraries and
# the platform's own interfaces reach no platform library and no adapter.
set(velsker_layering_script ${CMAKE_CURRENT_LIST_DIR}/CheckIncludes.cmake)
add_test(NAME Layering.Includes
    COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR}/src
        "-DFOLDERS=game;graphics;music;audio;ui;online;settings" -DFLAT=platform -P ${velsker_layering_script})
# The check itself: a file with every kind of fault is named, line by line,
# and the check fails.
add_test(NAME Layering.NamesEveryFault
    COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_CURRENT_LIST_DIR} -DFOLDERS=leaky -P ${velsker_layering_script})
set_tests_properties(Layering.NamesEveryFault PROPERTIES PASS_REGULAR_EXPRESSION
    "leaky/Leak.cpp:3: includes \"ports/qt/QtWindowHost.h\"\nleaky/Leak.cpp:4: includes <QWidget>\nleaky/Leak.cpp:5: includes <curl/curl.h>\nleaky/Leak.cpp:6: includes <unistd.h>\nCMake Error at [^\n]*\n *4 include\\(s\\) reach past")
