# Read by cpack once per generator: the zip is the portable folder, and its
# one top folder carries the same name as the file.
if(CPACK_GENERATOR STREQUAL "ZIP")
    set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}-portable")
endif()
