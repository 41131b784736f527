# The string tables, their lookup and the re-captioning of the menu and the
# buttons; the built-in tables' contents; the string table builder.
velsker_test(test_ui
    SOURCES
        ui/LocalizerTest.cpp
        ui/BuiltInStringTablesTest.cpp
        ui/StringTableSourceTest.cpp
    LIBS velsker_ui velsker_restool)
target_compile_definitions(test_ui PRIVATE VELSKER_PRODUCT_FILE="${PROJECT_SOURCE_DIR}/resources/product.txt")
