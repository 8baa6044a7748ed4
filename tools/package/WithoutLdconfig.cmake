# Run by CPack after it has built the package: takes out the maintainer scripts that call
# ldconfig. CPack adds them for any shared object one folder below /usr/lib, which catches the
# CLAP module in /usr/lib/clap, where ldconfig never looks; the package needs no scripts.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    set(tree "${package}.tree")
    file(REMOVE_RECURSE "${tree}")
    execute_process(COMMAND dpkg-deb --raw-extract "${package}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
    file(READ "${tree}/DEBIAN/postinst" postinst)
    if(NOT postinst MATCHES "^#!/bin/sh\n\nset -e\n\nif \\[ \"\\$1\" = \"configure\" \\]; then\n\tldconfig\nfi\n$")
        message(FATAL_ERROR "the package's postinst does more than call ldconfig")
    endif()
    file(REMOVE "${tree}/DEBIAN/postinst" "${tree}/DEBIAN/postrm")
    execute_process(COMMAND dpkg-deb --root-owner-group -Zgzip --build "${tree}" "${package}" OUTPUT_QUIET
                    COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE "${tree}")
endforeach()
