"""Runs the Python statements on standard input against the moto server of
the tests (CORVANTIS_TEST_S3_ENDPOINT, its keys), for the setup and check
scripts of the moto cases:

    "$CORVANTIS_TEST_MOTO_PYTHON" "$CASES_HELPERS/moto_client.py" <<'PY'
    assert body("b", "k") == local("f.txt")
    PY

At hand: `s3`, a boto3 client of the server, and the helpers below. A failed
assertion ends the script with its traceback and status 1.
"""
import os
import sys
from concurrent.futures import ThreadPoolExecutor

# The tests never read a user's AWS settings.
for name in ("AWS_CONFIG_FILE", "AWS_SHARED_CREDENTIALS_FILE"):
    os.environ[name] = os.devnull
for name in ("AWS_PROFILE", "AWS_DEFAULT_PROFILE", "AWS_ENDPOINT_URL", "AWS_CA_BUNDLE"):
    os.environ.pop(name, None)

import boto3  # noqa: E402  (after the settings above)
from botocore.config import Config  # noqa: E402

s3 = boto3.client(
    "s3", endpoint_url="http://" + os.environ["CORVANTIS_TEST_S3_ENDPOINT"],
    aws_access_key_id=os.environ["CORVANTIS_TEST_S3_KEY"],
    aws_secret_access_key=os.environ["CORVANTIS_TEST_S3_SECRET"], region_name="us-east-1",
    config=Config(s3={"addressing_style": "path"}, retries={"max_attempts": 1}))

# A canonical user of another account, for grants.
OTHER_ID = "0123456789abcdef" * 4


def local(path):
    with open(path, "rb") as handle:
        return handle.read()


def body(bucket, key):
    return s3.get_object(Bucket=bucket, Key=key)["Body"].read()


def metadata(bucket, key):
    return s3.head_object(Bucket=bucket, Key=key)["Metadata"]


def exists(bucket, key):
    try:
        s3.head_object(Bucket=bucket, Key=key)
        return True
    except s3.exceptions.ClientError as error:
        if error.response["Error"]["Code"] in ("404", "NoSuchKey"):
            return False
        raise


def grants(bucket, key):
    """The object's grants as "GRANTEE:PERMISSION", the grantee the ID of a
    user or the last word of a group's URI, sorted."""
    found = []
    for grant in s3.get_object_acl(Bucket=bucket, Key=key)["Grants"]:
        grantee = grant["Grantee"]
        name = grantee.get("ID") or grantee.get("URI", "").rsplit("/", 1)[-1]
        found.append(name + ":" + grant["Permission"])
    return sorted(found)


def owner_id(bucket, key):
    return s3.get_object_acl(Bucket=bucket, Key=key)["Owner"]["ID"]


def uploads(bucket):
    """The keys of the bucket's unfinished uploads, sorted."""
    return sorted(upload["Key"]
                  for upload in s3.list_multipart_uploads(Bucket=bucket).get("Uploads", []))


def start_upload(bucket, key, path, part_size, acl=None):
    """An unfinished upload of the file to the key, holding its first part,
    as a put stopped after that part leaves it, started with the canned ACL
    given or, as the program's own puts start, with none (moto gives an
    object completed from such an upload no ACL at all, and answers every
    later read of that ACL with a 500)."""
    extra = {"ACL": acl} if acl else {}
    upload_id = s3.create_multipart_upload(Bucket=bucket, Key=key, **extra)["UploadId"]
    with open(path, "rb") as handle:
        s3.upload_part(Bucket=bucket, Key=key, UploadId=upload_id, PartNumber=1,
                       Body=handle.read(part_size))
    return upload_id


def put_keys(bucket, keys, body=b"x"):
    """Stores each key with the same small body, a few requests at a time
    (moto answers them one after another: the seeding of a listing of many
    pages then takes little more than moto's own time)."""
    with ThreadPoolExecutor(4) as pool:
        for _ in pool.map(lambda key: s3.put_object(Bucket=bucket, Key=key, Body=body), keys):
            pass


def listed_keys(bucket, prefix=""):
    """Every key under the prefix, sorted, read page by page."""
    found = []
    for page in s3.get_paginator("list_objects").paginate(Bucket=bucket, Prefix=prefix):
        found += [entry["Key"] for entry in page.get("Contents", [])]
    return sorted(found)


def fresh_bucket(bucket):
    """The bucket gone, with whatever it held, for mkbkt to make again."""
    try:
        s3.head_bucket(Bucket=bucket)
    except s3.exceptions.ClientError:
        return
    for upload in s3.list_multipart_uploads(Bucket=bucket).get("Uploads", []):
        s3.abort_multipart_upload(Bucket=bucket, Key=upload["Key"], UploadId=upload["UploadId"])
    for page in s3.get_paginator("list_object_versions").paginate(Bucket=bucket):
        for entry in page.get("Versions", []) + page.get("DeleteMarkers", []):
            s3.delete_object(Bucket=bucket, Key=entry["Key"], VersionId=entry["VersionId"])
    s3.delete_bucket(Bucket=bucket)


exec(compile(sys.stdin.read(), "<script>", "exec"))
